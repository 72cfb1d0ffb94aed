#pragma once
// The game's scenes by build index and name, in one place. Every caller that loads a scene, or
// authors a button that does, takes its index from here; the build list in scenes/ fills the
// rows with their builders. A row whose scene is not built yet is a reserved slot: the engine
// treats it as not in the build list, so a button that points there logs and does nothing, and
// the garage charges nothing for it.

#include <array>
#include <string_view>

namespace bl::scene_table {

struct Row {
    int index;
    std::string_view name;
};

inline constexpr int kStartup = 0;          // loaded at start-up; every return outside the garage
inline constexpr int kMainMenu = 1;         // the garage
inline constexpr int kHighwayDay = 2;       // traffic run by day
inline constexpr int kHighwayNight = 3;     // traffic run by night
inline constexpr int kBusShowroom = 4;      // the bus-variant showroom
inline constexpr int kOvalCircuit = 5;      // circuit race on the fast oval
inline constexpr int kHairpinKnockout = 6;  // lap knockout on the technical circuit
inline constexpr int kLapRace = 7;          // the lap race; the garage's difficulties load it
inline constexpr int kHillsTimeTrial = 8;   // time trial on the circuit with elevation
// Rows 5, 6 and 8 on are the circuit races: each is a race row of a circuit in the circuit
// table (scenes/tracks.cpp), which gives the scene its builder and its garage level.
inline constexpr int kOvalSpeedTrap = 9;
inline constexpr int kHillsCheckpoints = 10;
inline constexpr int kHairpinElimination = 11;
inline constexpr int kHairpinDrift = 12;
inline constexpr int kOvalReverseTimeTrial = 13;
inline constexpr int kHillsCircuit = 14;
inline constexpr int kOvalReverseCircuit = 15;
inline constexpr int kHairpinReverseSpeedTrap = 16;
inline constexpr int kHillsReverseKnockout = 17;
inline constexpr int kOvalDrift = 18;
inline constexpr int kHairpinReverseCircuit = 19;
inline constexpr int kHillsReverseElimination = 20;

// Sized by its rows: a new row is one line here.
inline constexpr auto kRows = std::to_array<Row>({
    {kStartup, "Startup"},
    {kMainMenu, "MainMenu"},  // the name the race screens leave for
    {kHighwayDay, "HighwayDay"},
    {kHighwayNight, "HighwayNight"},
    {kBusShowroom, "BusShowroom"},
    {kOvalCircuit, "OvalCircuit"},
    {kHairpinKnockout, "HairpinKnockout"},
    {kLapRace, "LapRace"},
    {kHillsTimeTrial, "HillsTimeTrial"},
    {kOvalSpeedTrap, "OvalSpeedTrap"},
    {kHillsCheckpoints, "HillsCheckpoints"},
    {kHairpinElimination, "HairpinElimination"},
    {kHairpinDrift, "HairpinDrift"},
    {kOvalReverseTimeTrial, "OvalReverseTimeTrial"},
    {kHillsCircuit, "HillsCircuit"},
    {kOvalReverseCircuit, "OvalReverseCircuit"},
    {kHairpinReverseSpeedTrap, "HairpinReverseSpeedTrap"},
    {kHillsReverseKnockout, "HillsReverseKnockout"},
    {kOvalDrift, "OvalDrift"},
    {kHairpinReverseCircuit, "HairpinReverseCircuit"},
    {kHillsReverseElimination, "HillsReverseElimination"},
});

constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].index != static_cast<int>(i)) return false;
    return true;
}
static_assert(rowsInOrder(), "scene rows must be listed by build index, with no gaps");

/// The name of a build index, or an empty view for an index outside the table.
constexpr std::string_view nameOf(int index) {
    return index >= 0 && index < static_cast<int>(kRows.size()) ? kRows[static_cast<std::size_t>(index)].name
                                                                : std::string_view{};
}

}  // namespace bl::scene_table
