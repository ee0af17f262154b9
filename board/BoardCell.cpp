/*
 * Reads a cell code by taking a trailing c off and matching what is left, so the camera mark
 * combines with every other code; an unknown code gives an empty optional, and the caller words
 * the error.
 */
#include "board/BoardCell.h"

namespace GAME::Scripts {

const char* BoardCell::KNOWN_CODES = ". x # A c, or a car R1..Y4 (colour R B G Y, level 1-4), each optionally followed by c";

std::optional<BoardCell> BoardCell::Parse(std::string_view code) {
    BoardCell cell;
    if (code == "c") {
        cell.cameraFree = true;
        return cell;
    }
    // "R2c" goes on as "R2" with cameraFree set. "cc" goes on as "c", which matches nothing below
    // and is refused.
    if (code.size() > 1 && code.back() == 'c') {
        cell.cameraFree = true;
        code.remove_suffix(1);
    }
    if (code == ".") {
        cell.kind = Kind::Open;
    } else if (code == "x") {
        cell.kind = Kind::NoSpawn;
    } else if (code == "#") {
        cell.kind = Kind::NoEntry;
    } else if (code == "A") {
        cell.kind = Kind::AmbulanceStart;
    } else if (code.size() == 2 && code[1] >= '1' && code[1] <= '4') {
        switch (code[0]) {
            case 'R': cell.carColor = Enum_CarColor::Red; break;
            case 'B': cell.carColor = Enum_CarColor::Blue; break;
            case 'G': cell.carColor = Enum_CarColor::Green; break;
            case 'Y': cell.carColor = Enum_CarColor::Yellow; break;
            default: return std::nullopt;
        }
        cell.kind = Kind::PlacedCar;
        // The digit is an offset, '3' giving Level1 + 2, so the enum's four levels must stay
        // consecutive.
        cell.carType = static_cast<Enum_CarType>(static_cast<int>(Enum_CarType::Level1) + (code[1] - '1'));
    } else {
        return std::nullopt;
    }
    return cell;
}

}  // namespace GAME::Scripts
