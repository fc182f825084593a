// The program file and its window module: the libraries each needs and
// where the system looks for them, read from their dynamic sections.
#if defined(ZELKAT_EXE) && defined(ZELKAT_WINDOW_MODULE_FILE)

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

struct DynamicSection {
    std::vector<std::string> needed;  // the libraries the system loads with the file
    std::vector<std::string> paths;   // the folders it searches for them first (RPATH, RUNPATH)
};

// The dynamic section of a 64-bit ELF file. Fails the test when the file is
// no such ELF file.
DynamicSection ReadDynamicSection(const std::string& path) {
    const std::string file = ReadWholeFile(path);
    DynamicSection dynamic;
    Elf64_Ehdr header;
    if (file.size() < sizeof header) {
        ADD_FAILURE() << path << ": not an ELF file";
        return dynamic;
    }
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 ||
        file.size() < header.e_shoff + std::size_t{header.e_shnum} * sizeof(Elf64_Shdr)) {
        ADD_FAILURE() << path << ": not a 64-bit ELF file";
        return dynamic;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), file.data() + header.e_shoff,
                sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& names = sections[section.sh_link];
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, file.data() + section.sh_offset + at, sizeof entry);
            const char* text = file.c_str() + names.sh_offset + entry.d_un.d_val;
            if (entry.d_tag == DT_NEEDED) dynamic.needed.emplace_back(text);
            if (entry.d_tag == DT_RPATH || entry.d_tag == DT_RUNPATH)
                dynamic.paths.emplace_back(text);
        }
    }
    if (dynamic.needed.empty())
        ADD_FAILURE() << path << ": no libraries needed, not a dynamic program";
    return dynamic;
}

bool AnyQt(const std::vector<std::string>& libraries) {
    for (const std::string& library : libraries)
        if (library.find("Qt") != std::string::npos) return true;
    return false;
}

// The batch mode, --help and --version start without the toolkit; and
// neither file has the system search folders of its own for its libraries
// (on every start, for every library) before the system's.
TEST(ProgramFiles, OnlyTheWindowModuleNeedsTheToolkit) {
    const DynamicSection program = ReadDynamicSection(ZELKAT_EXE);
    EXPECT_FALSE(AnyQt(program.needed))
        << "the program needs Qt: " << testing::PrintToString(program.needed);
    EXPECT_TRUE(program.paths.empty()) << testing::PrintToString(program.paths);
    const DynamicSection module = ReadDynamicSection(ZELKAT_WINDOW_MODULE_FILE);
    EXPECT_TRUE(AnyQt(module.needed))
        << "the window module needs no Qt: " << testing::PrintToString(module.needed);
    EXPECT_TRUE(module.paths.empty()) << testing::PrintToString(module.paths);
}

}  // namespace

#endif
