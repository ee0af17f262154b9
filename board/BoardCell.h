#pragma once
// BoardCell: one cell code of an authored board row, as a board file writes it:
//   .     an empty slot that may get a random car
//   x     a slot that gets no random car
//   #     no car may enter the slot (it gets no random car either)
//   A     the ambulance's start
//   R1    a car placed by hand: colour R, B, G or Y and level 1 to 4
//   c     the follow camera lets the ambulance go here; alone it is an empty slot, after another
//         code it adds to it ("xc", "#c", "R2c", "Ac")
#include <optional>
#include <string>
#include <string_view>

#include "core/Enums.h"

namespace GAME::Scripts {

struct BoardCell {
    enum class Kind { Open, NoSpawn, NoEntry, AmbulanceStart, PlacedCar };

    Kind kind = Kind::Open;
    Enum_CarColor carColor = Enum_CarColor::Red;  // a placed car's
    Enum_CarType carType = Enum_CarType::Level1;  // a placed car's
    bool cameraFree = false;

    bool CanSpawnOnAwake() const { return kind == Kind::Open; }
    bool CanMoveCar() const { return kind != Kind::NoEntry; }

    // The cell of this code, or none when the code is not one of the above.
    static std::optional<BoardCell> Parse(std::string_view code);
    // The list of codes, for messages.
    static const char* KNOWN_CODES;
};

}  // namespace GAME::Scripts
