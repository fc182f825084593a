// The program file and its window module: the libraries each needs, read
// from their dynamic sections.
#if defined(ZELKAT_EXE) && defined(ZELKAT_WINDOW_MODULE_FILE)

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/TestSupport.h"

namespace {

// The DT_NEEDED names of a 64-bit ELF file: the libraries the system loads
// with it. Fails the test when the file is no such ELF file.
std::vector<std::string> NeededLibraries(const std::string& path) {
    const std::string file = ReadWholeFile(path);
    std::vector<std::string> needed;
    Elf64_Ehdr header;
    // Checked before the copy, so that the header is read from within the file. ADD_FAILURE does
    // not leave the function, hence the explicit return.
    if (file.size() < sizeof header) {
        ADD_FAILURE() << path << ": not an ELF file";
        return needed;
    }
    std::memcpy(&header, file.data(), sizeof header);
    // The section table is copied whole below, so it has to end within the file: 30 headers of 64
    // bytes take 1920 bytes from e_shoff on.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 ||
        file.size() < header.e_shoff + std::size_t{header.e_shnum} * sizeof(Elf64_Shdr)) {
        ADD_FAILURE() << path << ": not a 64-bit ELF file";
        return needed;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), file.data() + header.e_shoff,
                sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        // In a dynamic section sh_link is the index of the string table that holds its names.
        if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& names = sections[section.sh_link];
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            // Copied out rather than cast, since the bytes in the string need not be aligned for
            // the struct.
            std::memcpy(&entry, file.data() + section.sh_offset + at, sizeof entry);
            // The value is an offset into the string table, where the name runs up to its zero
            // byte.
            if (entry.d_tag == DT_NEEDED)
                needed.emplace_back(file.c_str() + names.sh_offset + entry.d_un.d_val);
        }
    }
    // An empty list would pass the check for no Qt without having shown anything.
    if (needed.empty()) ADD_FAILURE() << path << ": no libraries needed, not a dynamic program";
    return needed;
}

bool AnyQt(const std::vector<std::string>& libraries) {
    for (const std::string& library : libraries)
        if (library.find("Qt") != std::string::npos) return true;
    return false;
}

TEST(ProgramFiles, OnlyTheWindowModuleNeedsTheToolkit) {
    const std::vector<std::string> program = NeededLibraries(ZELKAT_EXE);
    EXPECT_FALSE(AnyQt(program)) << "the program needs Qt: " << testing::PrintToString(program);
    // The counterpart also shows that AnyQt recognises the toolkit's library names, on which the
    // first check rests.
    const std::vector<std::string> module = NeededLibraries(ZELKAT_WINDOW_MODULE_FILE);
    EXPECT_TRUE(AnyQt(module)) << "the window module needs no Qt: "
                               << testing::PrintToString(module);
}

}  // namespace

#endif
