// Symbol hygiene: the module exports exactly the names of its export list, loads with
// every symbol resolved, and (Win64) needs nothing but the system's own DLLs.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "check.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
#endif

namespace zorvanel::validate {
namespace {

#if defined(_WIN32)

// The module as the loader mapped it: its export and import directories.
struct PeImage {
  // An HMODULE is the address at which the loader mapped the image, so the headers are found by
  // plain offsets: e_lfanew leads from the DOS header to the NT headers. The struct owns nothing,
  // and its pointers are valid only until the caller's FreeLibrary.
  explicit PeImage(HMODULE module) : base(reinterpret_cast<const unsigned char*>(module)) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    headers = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  }
  // A directory the image lacks has Size 0, so callers test that before they follow its address.
  [[nodiscard]] const IMAGE_DATA_DIRECTORY& directory(int index) const {
    return headers->OptionalHeader.DataDirectory[index];
  }
  template <class T>
  [[nodiscard]] const T* at(DWORD rva) const {
    // An RVA counts from the load base, not from the start of the file, so this addition works
    // only on a mapped image.
    return reinterpret_cast<const T*>(base + rva);
  }
  const unsigned char* base;
  const IMAGE_NT_HEADERS64* headers;
};

// A module that fails to load gives an empty set besides the failure, so checkExports then also
// finds each unplanned name missing.
std::set<std::string> exportedNames(const std::filesystem::path& path, Context& context) {
  std::set<std::string> names;
  HMODULE module = LoadLibraryW(path.wstring().c_str());
  if (module == nullptr) {
    context.fail(text("cannot load ", path.string()));
    return names;
  }
  const PeImage image(module);
  const IMAGE_DATA_DIRECTORY& entry = image.directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (entry.Size != 0) {
    const auto* exports = image.at<IMAGE_EXPORT_DIRECTORY>(entry.VirtualAddress);
    const auto* nameTable = image.at<DWORD>(exports->AddressOfNames);
    // The table holds RVAs of the strings, not pointers. The set takes copies, which therefore
    // outlive the FreeLibrary below.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.insert(image.at<char>(nameTable[i]));
    // An export without a name never reaches the set, so checkExports could not notice it; the two
    // counts show it instead. With 12 functions and 10 names the message says 2.
    if (exports->NumberOfFunctions != exports->NumberOfNames)
      context.fail(text(exports->NumberOfFunctions - exports->NumberOfNames,
                        " exports have no name (exported by ordinal only)"));
  }
  FreeLibrary(module);
  return names;
}

// A DLL of the system: found in the system directory, or an API set.
bool systemDll(const std::string& name) {
  std::string lower = name;
  // The unsigned char parameter keeps a negative char out of std::tolower, whose argument must be
  // in the range of unsigned char or EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // API set names are resolved by the loader to a DLL that implements them, so a file of that name
  // need not exist. With position 0, rfind tests only for the prefix.
  if (lower.rfind("api-ms-win-", 0) == 0 || lower.rfind("ext-ms-", 0) == 0) return true;
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  // On success the length excludes the terminating null; a buffer that is too small gives the size
  // needed instead. Either failure counts the DLL as foreign, so the import is reported rather
  // than passed.
  if (length == 0 || length >= MAX_PATH) return false;
  return std::filesystem::exists(std::filesystem::path(directory) / name);
}

void checkImports(Context& context) {
  HMODULE module = LoadLibraryW(context.options().module.wstring().c_str());
  if (module == nullptr) {
    context.fail("cannot load the module");
    return;
  }
  const PeImage image(module);
  const IMAGE_DATA_DIRECTORY& entry = image.directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  int count = 0;
  if (entry.Size != 0) {
    // The descriptors carry no count: an entry of zeros ends the array, hence the test of Name.
    for (const auto* import = image.at<IMAGE_IMPORT_DESCRIPTOR>(entry.VirtualAddress);
         import->Name != 0; ++import) {
      const std::string name = image.at<char>(import->Name);
      ++count;
      context.expect(systemDll(name), text("imports ", name, ", which is not a system DLL"));
    }
  }
  // Delay-loaded DLLs are fetched at first use and stand in a directory of their own, so neither
  // the loop above nor a successful load would show them.
  const IMAGE_DATA_DIRECTORY& delayed = image.directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
  if (delayed.Size != 0) {
    for (const auto* import = image.at<IMAGE_DELAYLOAD_DESCRIPTOR>(delayed.VirtualAddress);
         import->DllNameRVA != 0; ++import) {
      const std::string name = image.at<char>(import->DllNameRVA);
      context.expect(systemDll(name), text("delay-imports ", name, ", which is not a system DLL"));
    }
  }
  // Without this, a module with no import directory would pass with nothing examined. Delay-loaded
  // DLLs do not count here.
  context.expect(count > 0, "no import directory found");
  FreeLibrary(module);
}

bool loadsResolved(const std::filesystem::path& path) {
  // The loader binds every import at load time: a missing one fails the load.
  HMODULE module = LoadLibraryW(path.wstring().c_str());
  if (module == nullptr) return false;
  FreeLibrary(module);
  return true;
}

#else

// The defined dynamic symbols of an ELF64 file, read from its section table.
std::set<std::string> exportedNames(const std::filesystem::path& path, Context& context) {
  std::set<std::string> names;
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, which the size test below reports as not
  // an ELF file.
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header{};
  if (file.size() < sizeof header) {
    context.fail("not an ELF file");
    return names;
  }
  std::memcpy(&header, file.data(), sizeof header);
  // The section count is widened to 64 bits before the multiplication. With 30 sections of 64
  // bytes the table ends at e_shoff + 1920, which may equal the file size but not exceed it.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shoff + std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > file.size()) {
    context.fail("not a 64-bit ELF file with a section table");
    return names;
  }
  // Copies the header out, as the bytes in the string need not be aligned for the struct. The
  // index must be below e_shnum, which the loop and the sh_link test ensure.
  auto section = [&](std::size_t index) {
    Elf64_Shdr s{};
    std::memcpy(&s, file.data() + header.e_shoff + index * sizeof s, sizeof s);
    return s;
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    // For a dynamic symbol table, sh_link is the section index of the string table that holds its
    // names.
    if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum) continue;
    const Elf64_Shdr strings = section(symbols.sh_link);
    if (symbols.sh_offset + symbols.sh_size > file.size() ||
        strings.sh_offset + strings.sh_size > file.size())
      break;
    // The division ignores an incomplete last entry. Entry 0 is the reserved null symbol, which is
    // undefined and so skipped below.
    for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym symbol{};
      std::memcpy(&symbol, file.data() + symbols.sh_offset + k * sizeof symbol, sizeof symbol);
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      const unsigned type = ELF64_ST_TYPE(symbol.st_info);
      // Version nodes are absolute symbols of no type: not exports.
      if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS) continue;
      // Weak and unique symbols can be bound from other modules just as global ones can, so they
      // count as exports; local ones do not.
      if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
      if (ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT && type != STT_NOTYPE) continue;
      if (symbol.st_name >= strings.sh_size) continue;
      // st_name is a byte offset into the string table: with the table at 0x400 and st_name 0x11,
      // the name starts at byte 0x411 and runs to the next null. A name present in several
      // versions enters the set once.
      names.insert(file.c_str() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

void checkImports(Context& context) {
  context.skip("a Win64 DLL's imports; this build is an ELF module");
}

// RTLD_LOCAL keeps the module's symbols out of the global scope, so this trial load cannot satisfy
// the references of a library loaded later.
bool loadsResolved(const std::filesystem::path& path) {
  // RTLD_NOW binds every undefined symbol at once: an unresolved one fails the load.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return false;
  dlclose(module);
  return true;
}

#endif

// Compares in both directions. A planned name may be absent, but as it is in the listed set too,
// the module may already export it without a failure.
void checkExports(Context& context) {
  const std::set<std::string> found = exportedNames(context.options().module, context);
  std::set<std::string> listed;
  for (const ExportName& name : context.options().exports) {
    listed.insert(name.name);
    if (!name.planned)
      context.expect(found.count(name.name) == 1, text("the export list names ", name.name,
                                                       ", which the module does not export"));
  }
  for (const std::string& name : found)
    context.expect(listed.count(name) == 1,
                   text("the module exports ", name, ", which the export list does not name"));
}

// The trial load comes first, so LoadedZorvanel is constructed only for a module that has just
// loaded. The lookups then go through the loaded module, where checkExports reads the tables.
void checkLoad(Context& context) {
  if (!context.expect(loadsResolved(context.options().module),
                      "the module does not load with every symbol resolved"))
    return;
  const LoadedZorvanel loaded(context.options());
  for (const ExportName& name : context.options().exports)
    if (!name.planned)
      context.expect(loaded.module.symbol(name.name.c_str()) != nullptr,
                     text(name.name, " cannot be looked up by name"));
}

}  // namespace

// The checks are registered on both platforms; outside Windows, symbols.imports reports itself as
// skipped.
void addSymbolChecks(std::vector<Check>& checks) {
  checks.push_back(
      {"symbols.exports", "exactly the names of the export list are exported", checkExports});
  checks.push_back(
      {"symbols.load", "loads with every symbol resolved; every export found by name", checkLoad});
  checks.push_back({"symbols.imports", "the Win64 DLL imports only system DLLs", checkImports});
}

}  // namespace zorvanel::validate
