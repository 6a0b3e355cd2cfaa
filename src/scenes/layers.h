#pragma once
// Collision layers of the play field.
namespace vortiga::layers {
inline constexpr int Default = 0;
inline constexpr int Player = 1;             // the cloud
inline constexpr int Hazard = 2;             // rain, snow, toxic drops, lightning
inline constexpr int Friend = 3;             // friendly clouds
inline constexpr int Border = 4;             // the borders that take objects off the field
inline constexpr int FriendlyLightning = 5;  // the bolt fired by the shot skill
inline constexpr int Boss = 6;               // the boss's body, found by taps
inline constexpr int Ui = 7;
}  // namespace vortiga::layers
