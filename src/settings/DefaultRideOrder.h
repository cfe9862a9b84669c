#pragma once
// Made by tools/ride_roster.py from scenes/rides.json: do not edit.
namespace zentik {

// The rides' order when the remote settings give none: scene names by ';'.
inline constexpr const char* kDefaultRideOrder =
    "Condor;StegoRide;RollerCoaster;SteelCoaster;Trebuchet;Octopus;Wooden;"
    "CliffHanger;TheClaw;SpaceShoot;Enterprise;Windseeker;Wipeout;Troika;TrumbleBug;"
    "Wheel;Teacup;Airplane;BumperCars";

}  // namespace zentik
