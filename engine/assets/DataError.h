#pragma once
// DataError: authored data that cannot be used. The message names the file, the field (as a
// path such as "Levels[2].maxMoveCount") and what is wrong.
#include <stdexcept>
#include <string>

namespace Engine {

class DataError : public std::runtime_error {
public:
    DataError(const std::string& file, const std::string& field, const std::string& problem)
        : std::runtime_error(Compose(file, field, problem)), file(file), field(field), problem(problem) {}

    const std::string file;
    const std::string field;
    const std::string problem;

private:
    static std::string Compose(const std::string& file, const std::string& field, const std::string& problem) {
        return file + (field.empty() ? "" : ": " + field) + ": " + problem;
    }
};

}  // namespace Engine
