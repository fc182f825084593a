#pragma once

#include <cstdint>
#include <string>

/// Kind values of a folder entry. Readers test for KIND_FOLDER only.
enum : int16_t {
    KIND_FILE = 0,
    KIND_FOLDER = 1,
};

/// One folder or file found below the scanned folder: its depth, its bare
/// name (the file system's bytes) and whether it is a folder.
class clCompositionFolder {
public:
    clCompositionFolder() = default;

    uint16_t GetLevel() const { return level; }
    void SetLevel(uint16_t newLevel) { level = newLevel; }
    std::string GetName() const { return name; }
    /// The name without a copy, for loops that only look at it.
    const std::string& Name() const { return name; }
    void SetName(const std::string& newName) { name = newName; }
    int16_t GetKind() const { return kind; }
    void SetKind(int16_t newKind) { kind = newKind; }

private:
    uint16_t level = 0;
    std::string name;
    int16_t kind = KIND_FILE;
};
