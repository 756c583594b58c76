/* A complete host in C, as a circuit program would be written around Zorvanel: it loads
 * the module by name, hands over its windows and library table (PElectro), places a
 * current source through the editor driven by a UI script (MakeCompo), prints the texts
 * the host shows about it, builds its operation records (InitParCompo), simulates one
 * pass of its waveform (CalCompo and CalOpera at every step), then links the zone again as
 * a host does with a circuit read back from its file.
 *
 *   example_host MODULE_DIR [SCRIPT]
 *
 * MODULE_DIR holds Zorvanel and Bexlumar (.so or .dll); SCRIPT, when given, drives the
 * editor (it becomes ZORVANEL_UI_SCRIPT before the module is loaded). Exits 0 when the
 * source was placed, both simulation exports gave the same current at every step and the
 * relinked zone gives the current it gave before.
 * Only zorvanel/zorvanel.h and the C library are used: docs/HOST.md explains each step. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zorvanel/zorvanel.h>

#if defined(_WIN32)
#include <windows.h>
#define MODULE_SUFFIX ".dll"
#else
#include <dlfcn.h>
#define MODULE_SUFFIX ".so"
#endif

/* ---- The module ------------------------------------------------------------------- */

/* Every export, looked up by name into the header's function-pointer types. */
typedef struct Zorvanel {
  zv_PElectro_fn PElectro;
  zv_Identity_fn Identity;
  zv_GetTypOp_fn GetTypOp;
  zv_AreaCompo_fn AreaCompo;
  zv_TypeCompoVisual_fn TypeCompoVisual;
  zv_DonneCompo_fn DonneCompo;
  zv_SupImage_fn SupImage;
  zv_GetCompo_fn GetCompo;
  zv_MakeCompo_fn MakeCompo;
  zv_InfoCompo_fn InfoCompo;
  zv_PrintCompo_fn PrintCompo;
  zv_InitParCompo_fn InitParCompo;
  zv_CalCompo_fn CalCompo;
  zv_CalOpera_fn CalOpera;
} Zorvanel;

static uintptr_t loadModule(const char* directory, const char* name) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s%s", directory, name, MODULE_SUFFIX);
#if defined(_WIN32)
  return (uintptr_t)LoadLibraryA(path);
#else
  return (uintptr_t)dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

/* ISO C has no cast between object and function pointers: the symbol's address is copied
 * into the function pointer, which has the same representation on both platforms. */
static int lookUp(uintptr_t module, const char* name, void* function, size_t size) {
#if defined(_WIN32)
  FARPROC address = GetProcAddress((HMODULE)module, name);
#else
  void* address = dlsym((void*)module, name);
#endif
  if (address == NULL || size != sizeof address) {
    fprintf(stderr, "example_host: the module lacks %s\n", name);
    return 0;
  }
  memcpy(function, &address, size);
  return 1;
}

#define LOOK_UP(api, module, name) lookUp(module, #name, &(api)->name, sizeof((api)->name))

static int lookUpAll(Zorvanel* api, uintptr_t module) {
  return LOOK_UP(api, module, PElectro) && LOOK_UP(api, module, Identity) &&
         LOOK_UP(api, module, GetTypOp) && LOOK_UP(api, module, AreaCompo) &&
         LOOK_UP(api, module, TypeCompoVisual) && LOOK_UP(api, module, DonneCompo) &&
         LOOK_UP(api, module, SupImage) && LOOK_UP(api, module, GetCompo) &&
         LOOK_UP(api, module, MakeCompo) && LOOK_UP(api, module, InfoCompo) &&
         LOOK_UP(api, module, PrintCompo) && LOOK_UP(api, module, InitParCompo) &&
         LOOK_UP(api, module, CalCompo) && LOOK_UP(api, module, CalOpera);
}

/* ---- Host arrays: the signed 64-bit count in the 8 bytes before the first element ---- */

/* A zeroed array of `count` elements; returns the address of its first element, which
 * goes into the host's variable. Freed with freeArray. */
static void* newArray(int64_t count, size_t elementSize) {
  /* 16 bytes ahead keep the elements 16-byte aligned, as malloc's own blocks are. */
  unsigned char* block = calloc(1, 16 + (size_t)count * elementSize);
  if (block == NULL) return NULL;
  memcpy(block + 16 - sizeof count, &count, sizeof count);
  return block + 16;
}

static void freeArray(void* first) {
  if (first != NULL) free((unsigned char*)first - 16);
}

/* ---- Texts ------------------------------------------------------------------------ */

/* Prints zero-terminated UTF-16 as UTF-8 (pairs joined, a lone surrogate as U+FFFD). */
static void printText(const char* label, const zv_char16* text) {
  if (label[0] != '\0') printf("%s: ", label);
  for (size_t i = 0; text[i] != 0; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t)(text[++i] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    if (c < 0x80) {
      putchar((int)c);
    } else if (c < 0x800) {
      putchar((int)(0xC0 | c >> 6));
      putchar((int)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      putchar((int)(0xE0 | c >> 12));
      putchar((int)(0x80 | (c >> 6 & 0x3F)));
      putchar((int)(0x80 | (c & 0x3F)));
    } else {
      putchar((int)(0xF0 | c >> 18));
      putchar((int)(0x80 | (c >> 12 & 0x3F)));
      putchar((int)(0x80 | (c >> 6 & 0x3F)));
      putchar((int)(0x80 | (c & 0x3F)));
    }
  }
  putchar('\n');
}

/* An Identity string: a length byte, then that many characters. */
static void printIdentity(const char* label, const uint8_t* buffer) {
  printf("%s: %.*s\n", label, (int)buffer[0], (const char*)buffer + 1);
}

static void setName(TabLibDll* entry, const char* name, uintptr_t handle) {
  for (size_t i = 0; name[i] != '\0' && i < ZV_LIBRARY_NAME_UNITS; ++i)
    entry->Name[i] = (zv_char16)name[i];
  entry->Handle = handle;
}

/* ---- The host window -------------------------------------------------------------- */

/* The buffer lent for the host error report (ZV_MSG_LEND_BUFFER). */
static zv_char16 lentBuffer[ZV_LENT_BUFFER_UNITS];

/* What the host does with each message; the same on both platforms. */
static intptr_t hostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case ZV_MSG_LEND_BUFFER:
      lentBuffer[0] = 0;
      return (intptr_t)lentBuffer;
    case ZV_MSG_SHOW_ERROR:
      printText("host error report", (const zv_char16*)wParam);
      return 0;
    case ZV_MSG_NOTICE:
      printf("notice: %s\n", lParam == ZV_NOTICE_AFTER_CLOSE ? "window closed" : "before edit");
      return 0;
    default: /* ZV_MSG_TAKE_BUFFER, ZV_MSG_HELP: nothing to do here */
      return 0;
  }
}

#if defined(_WIN32)
static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) return hostMessage(message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

/* A message-only window: it needs no desktop (Wine without a display makes these too). */
static ZvWindow newHostWindow(void) {
  WNDCLASSW windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.lpszClassName = L"ZorvanelExampleHost";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, L"host", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                         windowClass.hInstance, NULL);
}
#else
static intptr_t sendToHost(void* self, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)self; /* the record's address: a host with several windows finds its own from it */
  return hostMessage(message, wParam, lParam);
}

/* POSIX: the window handle is the address of a record that starts with its function. */
static ZvPosixWindow posixWindow = {sendToHost};
static ZvWindow newHostWindow(void) {
  return &posixWindow;
}
#endif

/* ---- The host's records ----------------------------------------------------------- */

typedef struct Circuit {
  TabLibDll* libraries;   /* zorvanel.dll, bexlumar.dll, then an empty entry */
  AComposant* components; /* one current source */
  AOperation* operations; /* its two operation records */
  double* parameters;     /* the host's working state */
  double* newValues;      /* CalCompo's three value arrays, one entry each */
  double* keptValues;
  double* previousValues;
  TZonePar* zone; /* the source's parameter zone, AreaCompo bytes */
} Circuit;

static int newCircuit(Circuit* c, const Zorvanel* api, uintptr_t zorvanel, uintptr_t bexlumar) {
  memset(c, 0, sizeof *c);
  c->libraries = newArray(3, sizeof(TabLibDll));
  c->components = newArray(1, sizeof(AComposant));
  c->operations = newArray(ZV_OPERATIONS_PER_SOURCE, sizeof(AOperation));
  c->parameters = newArray(ZV_PARAM_MIN_COUNT, sizeof(double));
  c->newValues = newArray(1, sizeof(double));
  c->keptValues = newArray(1, sizeof(double));
  c->previousValues = newArray(1, sizeof(double));
  c->zone = calloc(1, (size_t)api->AreaCompo(0, 0, 0, 0));
  if (!c->libraries || !c->components || !c->operations || !c->parameters || !c->newValues ||
      !c->keptValues || !c->previousValues || !c->zone)
    return 0;
  setName(&c->libraries[0], ZV_OWN_LIBRARY_NAME, zorvanel);
  setName(&c->libraries[1], ZV_NUMBER_TEXT_LIBRARY_NAME, bexlumar);
  c->components[0].TypeEnvCtrl = ZV_FREQUENCY_NOT_SET;
  c->parameters[ZV_PARAM_MODE] = 1.0; /* time-domain mode: the waveform editor */
  return 1;
}

static void freeCircuit(Circuit* c) {
  freeArray(c->libraries);
  freeArray(c->components);
  freeArray(c->operations);
  freeArray(c->parameters);
  freeArray(c->newValues);
  freeArray(c->keptValues);
  freeArray(c->previousValues);
  free(c->zone);
}

/* ---- The steps -------------------------------------------------------------------- */

static void printTexts(const Zorvanel* api, Circuit* c, uint16_t language) {
  uint8_t title[ZV_IDENTITY_CAPACITY + 1], author[ZV_IDENTITY_CAPACITY + 1];
  uint8_t version[ZV_IDENTITY_CAPACITY + 1], web[ZV_IDENTITY_CAPACITY + 1];
  uint8_t name[ZV_IDENTITY_CAPACITY + 1];
  api->Identity(title, ZV_IDENTITY_CAPACITY, author, ZV_IDENTITY_CAPACITY, version,
                ZV_IDENTITY_CAPACITY, web, ZV_IDENTITY_CAPACITY, name, ZV_IDENTITY_CAPACITY);
  printIdentity("module", name);
  printIdentity("version", version);
  printf("operation type: %u\n", (unsigned)api->GetTypOp());

  /* The record goes by address on every platform (on Windows that is what passing it by
   * value means). */
  TVisualDescriptor visual;
  memset(&visual, 0, sizeof visual);
  const uint8_t kind = api->TypeCompoVisual(&c->components[0], &visual, &c->parameters);
  printf("visual: %u, caption ", (unsigned)kind);
  printText("", visual.VisCaption);

  zv_char16 text[ZV_LENT_BUFFER_UNITS];
  api->GetCompo(text, ZV_LENT_BUFFER_UNITS, language, 0);
  printText("name", text);
  text[0] = 0;
  api->InfoCompo(0, 0, 0, &c->components, 0, &c->parameters, text, ZV_LENT_BUFFER_UNITS, language);
  printText("info", text);
  for (int32_t line = 0;; ++line) {
    uint64_t aux1 = 0;
    double aux2 = 0;
    uint8_t end = 0;
    text[0] = 0;
    api->PrintCompo(0, text, ZV_LENT_BUFFER_UNITS, line, language, 0, &aux1, &aux2, &end);
    if (end) break;
    printText("print", text);
  }
}

/* One pass of the waveform in 20 steps; both exports must give the same current. */
static int simulateOnePass(const Zorvanel* api, Circuit* c, uint16_t language) {
  uint16_t recordIndex = 0, counter = 0;
  if (!api->InitParCompo(0, 0, &recordIndex, &c->components, &c->operations, 0, &counter, 0, 0,
                         c->parameters)) {
    fprintf(stderr, "example_host: InitParCompo refused the source\n");
    return 0;
  }
  static const double scales[ZV_TIME_SCALE_COUNT] = {ZV_TIME_SCALE_SECONDS};
  const int32_t scale = c->zone->Dfnc[ZV_DFNC_TIME_SCALE];
  const double dt = scale >= 0 && scale < ZV_TIME_SCALE_COUNT ? scales[scale] : scales[0];
  const double pass = ZV_DIVISIONS_PER_PASS * dt;
  const int steps = 20;
  int same = 1;
  printf("resistance x 2 (ohm), then per step: time (us), current (uA)\n");
  for (int k = 0; k <= steps; ++k) {
    const double t = pass * k / steps;
    double cell = 0;
    uint16_t flags = 0;
    TResultOpera result;
    memset(&result, 0, sizeof result);
    /* The source is record 0 (ZV_ROLE_SOURCE); record 1 is its internal resistance. */
    api->CalCompo(ZV_CALL_STEP, &c->components, &c->operations, language, &c->libraries, 0,
                  &c->newValues, &c->keptValues, &cell, &c->previousValues, 0, 0, 0, t, 0,
                  pass / steps, 0, 0, 0, 0, &flags, &c->parameters, 1);
    api->CalOpera(&c->components, &c->operations, 0, 0, 0, 0, 0, 0, &result, 0, 1, t, 0,
                  pass / steps, 0, &c->parameters);
    /* Whole ohms and microunits, ties to even. */
    if (k == 0) printf("%lld\n", (long long)nearbyint(result.Resistance2));
    printf("%lld %lld\n", (long long)nearbyint(t * 1e6), (long long)nearbyint(cell * 1e6));
    if (cell != result.Current || cell != c->newValues[0]) same = 0;
  }
  if (!same) fprintf(stderr, "example_host: CalCompo and CalOpera gave different currents\n");
  return same;
}

/* The source's current at time t, from CalOpera. */
static double currentAt(const Zorvanel* api, Circuit* c, double t) {
  TResultOpera result;
  memset(&result, 0, sizeof result);
  api->CalOpera(&c->components, &c->operations, 0, 0, 0, 0, 0, 0, &result, 0, 1, t, 0, 1e-3, 0,
                &c->parameters);
  return result.Current;
}

/* The circuit read back from a file: the zone's stored bytes copied into a new block of
 * the host's and linked to a fresh component record, as a validation links it. */
static int linkStoredZone(const Zorvanel* api, Circuit* c, uint16_t language) {
  const double t = 0.5; /* the triangle's peak, 1 A */
  const double before = currentAt(api, c, t);
  unsigned char stored[ZV_ZONE_SIZE]; /* what the host wrote into its circuit file */
  memcpy(stored, c->zone, sizeof stored);
  TZonePar* zone = calloc(1, (size_t)api->AreaCompo(0, 0, 0, 0));
  if (zone == NULL) return 0;
  memcpy(zone, stored, sizeof stored);
  free(c->zone);
  c->zone = zone;
  AComposant* component = &c->components[0];
  memset(component, 0, sizeof *component);
  component->TypeEnvCtrl = ZV_FREQUENCY_NOT_SET;
  component->RPtr = (uint64_t)(uintptr_t)zone;
  component->RLgPtr = ZV_ZONE_SIZE;
  component->RNbBorn = ZV_TERMINAL_COUNT;

  zv_char16 text[ZV_LENT_BUFFER_UNITS];
  text[0] = 0;
  api->InfoCompo(0, 0, 0, &c->components, 0, &c->parameters, text, ZV_LENT_BUFFER_UNITS, language);
  printText("stored zone, info", text);
  const double after = currentAt(api, c, t);
  printf("stored zone, current at %lld us: %lld uA\n", (long long)nearbyint(t * 1e6),
         (long long)nearbyint(after * 1e6));
  if (after != before) fprintf(stderr, "example_host: the stored zone gives another current\n");
  return after == before;
}

static int run(const Zorvanel* api, uintptr_t zorvanel, uintptr_t bexlumar) {
  const uint16_t language = ZV_LANGUAGE_ENGLISH;
  Circuit c;
  int ok = newCircuit(&c, api, zorvanel, bexlumar);
  const ZvWindow window = ok ? newHostWindow() : NULL;
  if (window == NULL) {
    fprintf(stderr, "example_host: out of memory or no host window\n");
    freeCircuit(&c);
    return 0;
  }
  /* First call: the application window owns the library's windows; messages go to the
   * host window. A real host passes its main window as the first. */
  api->PElectro(window, window, language, &c.libraries);

  ZvBitmap symbol = NULL;
  api->DonneCompo(&symbol, &c.components[0], 1);
  if (symbol != NULL) api->SupImage(&symbol);

  const int validated =
      api->MakeCompo(window, 0, &c.components, &c.libraries, &c.parameters, c.zone, language);
  printf("placed: %s\n", validated ? "validated" : "not validated");
  ok = validated && c.components[0].RPtr == (uint64_t)(uintptr_t)c.zone &&
       c.components[0].RLgPtr == ZV_ZONE_SIZE;
  if (ok) {
    printTexts(api, &c, language);
    ok = simulateOnePass(api, &c, language) && linkStoredZone(api, &c, language);
  }
  freeCircuit(&c);
  return ok;
}

static void useScript(const char* script) {
#if defined(_WIN32)
  _putenv_s("ZORVANEL_UI_SCRIPT", script);
#else
  setenv("ZORVANEL_UI_SCRIPT", script, 1);
#endif
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: example_host MODULE_DIR [SCRIPT]\n");
    return 2;
  }
  if (argc == 3) useScript(argv[2]);
  const uintptr_t zorvanel = loadModule(argv[1], "Zorvanel");
  const uintptr_t bexlumar = loadModule(argv[1], "Bexlumar");
  Zorvanel api;
  if (zorvanel == 0 || bexlumar == 0 || !lookUpAll(&api, zorvanel)) {
    fprintf(stderr, "example_host: cannot load Zorvanel and Bexlumar from %s\n", argv[1]);
    return 1;
  }
  setvbuf(stdout, NULL, _IONBF, 0); /* keep the order of our lines and the library's */
  return run(&api, zorvanel, bexlumar) ? 0 : 1;
}
