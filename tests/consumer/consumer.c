/* A tiny host, in C, built against an installed Zorvanel: it loads the installed module
 * by path (the first argument, else the path its build found), calls Identity and
 * GetTypOp, prints what they give and fails unless they give the module's identity. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <zorvanel/zorvanel.h>

#if defined(_WIN32)
#include <windows.h>
typedef HMODULE Module;
typedef FARPROC Symbol;
static Module openModule(const char* path) {
  return LoadLibraryA(path);
}
static Symbol lookup(Module module, const char* name) {
  return GetProcAddress(module, name);
}
#else
#include <dlfcn.h>
typedef void* Module;
typedef void* Symbol;
static Module openModule(const char* path) {
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
static Symbol lookup(Module module, const char* name) {
  return dlsym(module, name);
}
#endif

#ifndef CONSUMER_MODULE_PATH
#error "CONSUMER_MODULE_PATH: the installed module's path, from find_package or pkg-config"
#endif

typedef void (*IdentityFunction)(uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*,
                                 int32_t, uint8_t*, int32_t);
typedef uint16_t (*GetTypOpFunction)(void);
/* A looked-up symbol is copied into a function pointer of the declared type: ISO C has no
 * cast between object and function pointers, and the two share their representation. */
_Static_assert(sizeof(Symbol) == sizeof(IdentityFunction), "symbols fit function pointers");

/* The length-prefixed identity string in `buffer` as a C string. */
static const char* identityText(uint8_t* buffer) {
  const uint8_t length = buffer[0];
  memmove(buffer, buffer + 1, length);
  buffer[length] = '\0';
  return (const char*)buffer;
}

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : CONSUMER_MODULE_PATH;
  Module module = openModule(path);
  if (module == NULL) {
    fprintf(stderr, "consumer: cannot load %s\n", path);
    return 1;
  }
  const Symbol identityAddress = lookup(module, "Identity");
  const Symbol getTypOpAddress = lookup(module, "GetTypOp");
  IdentityFunction identity;
  GetTypOpFunction getTypOp;
  memcpy(&identity, &identityAddress, sizeof identity);
  memcpy(&getTypOp, &getTypOpAddress, sizeof getTypOp);
  if (identity == NULL || getTypOp == NULL) {
    fprintf(stderr, "consumer: %s lacks Identity or GetTypOp\n", path);
    return 1;
  }

  uint8_t title[256], author[256], version[256], web[256], name[256];
  identity(title, 255, author, 255, version, 255, web, 255, name, 255);
  const uint16_t operationType = getTypOp();
  const char* moduleName = identityText(name);
  const char* versionText = identityText(version);
  printf("%s %s %s (operation type %u) from %s\n", moduleName, identityText(author), versionText,
         (unsigned)operationType, path);
  if (strcmp(moduleName, "Zorvanel") != 0 || strcmp(versionText, CONSUMER_EXPECTED_VERSION) != 0 ||
      operationType != ZV_OPERATION_TYPE) {
    fprintf(stderr, "consumer: not the identity of Zorvanel %s\n", CONSUMER_EXPECTED_VERSION);
    return 1;
  }
  return 0;
}
