#include "runtime/core/code_places.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mrc {

namespace {

// The main program's own symbol table (an executable exports none of its functions to the
// dynamic linker), mapped read-only for the rest of the run at its first use.
struct ProgramSymbols {
    const Elf64_Sym* symbols = nullptr;
    std::size_t count = 0;
    const char* names = nullptr;
    std::size_t namesSize = 0;
    char file[64] = "?";  // the program file's name, without its folder
};

bool within(const Elf64_Shdr& section, std::size_t size) {
    return section.sh_offset <= size && section.sh_size <= size - section.sh_offset;
}

ProgramSymbols loadProgramSymbols() {
    ProgramSymbols p;
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        const char* slash = std::strrchr(path, '/');
        std::snprintf(p.file, sizeof p.file, "%.*s", static_cast<int>(sizeof p.file - 1), slash ? slash + 1 : path);
    }
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return p;
    struct stat st {};
    void* map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(sizeof(Elf64_Ehdr)))
        map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return p;
    const auto size = static_cast<std::size_t>(st.st_size);
    const auto* bytes = static_cast<const uint8_t*>(map);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 && header->e_ident[EI_CLASS] == ELFCLASS64 &&
        header->e_shentsize == sizeof(Elf64_Shdr) && header->e_shoff <= size &&
        header->e_shnum <= (size - header->e_shoff) / sizeof(Elf64_Shdr)) {
        const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + header->e_shoff);
        for (int i = 0; i < header->e_shnum; ++i) {
            const Elf64_Shdr& table = sections[i];
            if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum) continue;
            const Elf64_Shdr& names = sections[table.sh_link];
            if (table.sh_entsize != sizeof(Elf64_Sym) || !within(table, size) || !within(names, size)) break;
            p.symbols = reinterpret_cast<const Elf64_Sym*>(bytes + table.sh_offset);
            p.count = table.sh_size / sizeof(Elf64_Sym);
            p.names = reinterpret_cast<const char*>(bytes + names.sh_offset);
            p.namesSize = names.sh_size;
            return p;
        }
    }
    ::munmap(map, size);
    return p;
}

const ProgramSymbols& programSymbols() {
    static const ProgramSymbols symbols = loadProgramSymbols();
    return symbols;
}

// What is known of the code at an address.
struct CodeSymbol {
    const char* mangled = nullptr;  // the function's symbol, null when none is known
    uintptr_t offset = 0;           // into the function
    const char* file = "?";         // the loaded file, without its folder
    uintptr_t fileAddress = 0;      // the address as the file's own tools take it
};

// The call that returns to `returnAddress`: its last byte (the return address itself may already
// lie in the next line, or in the next function after a call that does not return).
CodeSymbol callSymbol(const void* returnAddress) {
    CodeSymbol found;
    const auto at = reinterpret_cast<uintptr_t>(returnAddress) - 1;
    const auto* address = reinterpret_cast<const void*>(at);
    found.fileAddress = at;
    Dl_info info{};
    link_map* loaded = nullptr;
    if (!::dladdr1(address, &info, reinterpret_cast<void**>(&loaded), RTLD_DL_LINKMAP) || !loaded) return found;
    found.fileAddress = at - loaded->l_addr;
    if (info.dli_sname && info.dli_saddr) {
        found.mangled = info.dli_sname;
        found.offset = at - reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
    if (loaded->l_name && *loaded->l_name) {
        const char* slash = std::strrchr(loaded->l_name, '/');
        found.file = slash ? slash + 1 : loaded->l_name;
        return found;
    }
    const ProgramSymbols& program = programSymbols();
    found.file = program.file;
    for (std::size_t i = 0; i < program.count; ++i) {
        const Elf64_Sym& s = program.symbols[i];
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_name >= program.namesSize) continue;
        if (found.fileAddress < s.st_value || found.fileAddress - s.st_value >= s.st_size) continue;
        found.mangled = program.names + s.st_name;
        found.offset = found.fileAddress - s.st_value;
        break;
    }
    return found;
}

// The readable name of a symbol, or the symbol itself; free() it when `owned`.
const char* readable(const char* mangled, bool* owned) {
    int status = -1;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    *owned = status == 0 && name;
    return *owned ? name : mangled;
}

}  // namespace

int addressSlot(std::atomic<uintptr_t>* slots, int count, uintptr_t address, bool* claimed, bool claim) {
    *claimed = false;
    // Open addressing from the address's hash.
    const auto start = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 32);
    for (int probe = 0; probe < count; ++probe) {
        const int k = static_cast<int>((start + probe) % static_cast<std::size_t>(count));
        uintptr_t seen = slots[k].load(std::memory_order_acquire);
        if (seen == 0 && !claim) return -1;
        if (seen == 0 && slots[k].compare_exchange_strong(seen, address, std::memory_order_acq_rel)) {
            *claimed = true;
            return k;
        }
        if (seen == address) return k;
    }
    return -1;
}

std::size_t describeCall(const void* returnAddress, char* out, std::size_t size) {
    if (size == 0) return 0;
    const CodeSymbol code = callSymbol(returnAddress);
    int written;
    if (code.mangled) {
        bool owned = false;
        const char* name = readable(code.mangled, &owned);
        written = std::snprintf(out, size, "%s+0x%zx (%s+0x%zx)", name, static_cast<std::size_t>(code.offset),
                                code.file, static_cast<std::size_t>(code.fileAddress));
        if (owned) std::free(const_cast<char*>(name));
    } else {
        written = std::snprintf(out, size, "%s+0x%zx", code.file, static_cast<std::size_t>(code.fileAddress));
    }
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<std::size_t>(written) < size ? static_cast<std::size_t>(written) : size - 1;
}

}  // namespace mrc
