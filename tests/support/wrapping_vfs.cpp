/*
 * Puts a layer between SQLite and its default VFS that forwards file calls and runs hooks around
 * some of them. The constructor registers the layer as the default; open then gives each file this
 * layer's method table, whose functions pass the call to the base file stored behind the header.
 * The state is shared by the whole process, so one instance may live at a time, and connections
 * opened through it should be closed before it is destroyed.
 */
#include "support/wrapping_vfs.h"

#include <cassert>

namespace vortiga::test {

namespace {
sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;
WrappingVfs::Hooks hooks;

// SQLite sees only `self`, so it must stay the first member for the casts between the two types to
// hold.
struct File {
  sqlite3_file self;    // pMethods: ours
  sqlite3_file* inner;  // the base VFS's file, right after this header
  const char* name;     // SQLite keeps it until the file is closed
};

File* ours(sqlite3_file* f) {
  return reinterpret_cast<File*>(f);
}
sqlite3_file* inner(sqlite3_file* f) {
  return ours(f)->inner;
}

int close(sqlite3_file* f) {
  return inner(f)->pMethods->xClose(inner(f));
}
int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
  return inner(f)->pMethods->xRead(inner(f), p, n, at);
}
int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  // Runs before the base is called, so the hook finds the file as it was before this write.
  if (hooks.writing) hooks.writing();
  return inner(f)->pMethods->xWrite(inner(f), p, n, at);
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
  return inner(f)->pMethods->xTruncate(inner(f), size);
}
int sync(sqlite3_file* f, int flags) {
  if (hooks.writing) hooks.writing();
  const int rc = inner(f)->pMethods->xSync(inner(f), flags);
  // Reported only after a successful sync, and only for files with a name; SQLite opens temporary
  // files with a null one. The hook gets the base's file, so reading it does not pass through this
  // layer again.
  if (rc == SQLITE_OK && hooks.synced && ours(f)->name) hooks.synced(ours(f)->name, inner(f));
  return rc;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
  return inner(f)->pMethods->xFileSize(inner(f), size);
}
int lock(sqlite3_file* f, int level) {
  return inner(f)->pMethods->xLock(inner(f), level);
}
int unlock(sqlite3_file* f, int level) {
  return inner(f)->pMethods->xUnlock(inner(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out) {
  return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
  return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int sectorSize(sqlite3_file* f) {
  return inner(f)->pMethods->xSectorSize(inner(f));
}
int deviceCharacteristics(sqlite3_file* f) {
  return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
// The shared-memory calls, used for the WAL index, run no hook.
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
  return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f) {
  inner(f)->pMethods->xShmBarrier(inner(f));
}
int shmUnmap(sqlite3_file* f, int deleteFlag) {
  return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
// The pointer handed out belongs to the base's memory mapping, so it must go back through unfetch.
int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return inner(f)->pMethods->xFetch(inner(f), at, n, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return inner(f)->pMethods->xUnfetch(inner(f), at, p);
}

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = ours(f);
  // The base's file lives in the same allocation, directly after the header; szOsFile makes room
  // for it.
  file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
  // Cleared first, so that a failed open which leaves it untouched reads as null below.
  file->inner->pMethods = nullptr;
  file->name = name;
  // Passes `base` rather than this layer's VFS, since the base's function expects its own object.
  const int rc = base->xOpen(base, name, file->inner, flags, outFlags);
  // SQLite calls xClose even after a failed open when pMethods is set.
  f->pMethods = file->inner->pMethods ? &methods : nullptr;
  return rc;
}

int remove(sqlite3_vfs*, const char* name, int syncDir) {
  const int rc = base->xDelete(base, name, syncDir);
  // A failed delete, such as one of a missing file, is not reported.
  if (rc == SQLITE_OK && hooks.removed) hooks.removed(name);
  return rc;
}
}  // namespace

WrappingVfs::WrappingVfs(Hooks h) {
  assert(!base);
  hooks = std::move(h);
  // Looked up before registering below; afterwards the default would be this layer itself.
  base = sqlite3_vfs_find(nullptr);
  // The copy keeps the system's functions and pAppData for every entry not replaced here.
  vfs = *base;
  vfs.zName = "wrapping";
  // SQLite allocates this many bytes per file: the header plus what the base asks for.
  vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
  vfs.xOpen = open;
  vfs.xDelete = remove;
  methods = {};
  // Version 3 tells SQLite that the shared-memory and fetch methods are present, so the base's
  // files must have them too.
  methods.iVersion = 3;
  methods.xClose = close;
  methods.xRead = read;
  methods.xWrite = write;
  methods.xTruncate = truncate;
  methods.xSync = sync;
  methods.xFileSize = fileSize;
  methods.xLock = lock;
  methods.xUnlock = unlock;
  methods.xCheckReservedLock = checkReservedLock;
  methods.xFileControl = fileControl;
  methods.xSectorSize = sectorSize;
  methods.xDeviceCharacteristics = deviceCharacteristics;
  methods.xShmMap = shmMap;
  methods.xShmLock = shmLock;
  methods.xShmBarrier = shmBarrier;
  methods.xShmUnmap = shmUnmap;
  methods.xFetch = fetch;
  methods.xUnfetch = unfetch;
  sqlite3_vfs_register(&vfs, 1);
}

WrappingVfs::~WrappingVfs() {
  sqlite3_vfs_unregister(&vfs);
  // Registering the base again makes it the default once more; clearing `base` then lets another
  // instance be made.
  sqlite3_vfs_register(base, 1);
  base = nullptr;
  hooks = {};
}

std::string WrappingVfs::contentOf(sqlite3_file* file) {
  sqlite3_int64 size = 0;
  // An empty file and a failed call both give an empty string, so the caller cannot tell them
  // apart.
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (file->pMethods->xRead(file, bytes.data(), static_cast<int>(size), 0) != SQLITE_OK) return {};
  return bytes;
}

}  // namespace vortiga::test
