/*
 * Zorvanel: a programmable current source for a circuit-drawing and simulation host.
 *
 * This header is the whole contract between a host program and the Zorvanel module
 * (Zorvanel.dll on Windows x64, Zorvanel.so on Linux). It declares every shared record
 * as the host lays it out and every export with what it reads, writes and locks.
 *
 * General rules
 * - Calling convention: the platform's one 64-bit convention (Microsoft x64 on Windows,
 *   System V AMD64 on Linux). Arguments the library does not use are still passed, so
 *   that later arguments land where the host puts them. Every unused argument is declared
 *   intptr_t: on System V the type of an unused argument decides which register later
 *   doubles arrive in, so the host declares them as the header does (pass 0).
 * - TypeCompoVisual's record on POSIX: the Windows convention passes a record by value as
 *   the address of a copy the caller made, and the library declares and reads it that way
 *   on every platform. On System V a record passed by value goes on the stack instead and
 *   every later argument moves up a register, so a POSIX host passes the address of an
 *   AComposant (its own or a copy): in C `const AComposant*`; in Pascal `PAComposant`, or
 *   `constref Compo: AComposant`, never `Compo: AComposant` or `const Compo: AComposant`
 *   with cdecl; in any other language a plain pointer argument.
 * - Texts are 16-bit UTF-16 code units (zv_char16). A text buffer comes with a capacity
 *   in units that includes the terminating zero; a capacity below 1 writes nothing.
 * - Host arrays: an argument of type `T**` is the address of the host's variable that
 *   holds a pointer to the first element. A null pointer in that variable is an empty
 *   array; otherwise the element count is the signed 64-bit integer stored in the 8 bytes
 *   just before the first element. The library reads through the variable at every
 *   access and checks every index (0 <= index < count) before it touches an element; a
 *   failed check ends the call quietly at that point. No export ever raises an error into
 *   the host, throws, aborts or changes the host's floating-point environment on return.
 * - The library lock: one lock for the whole module, re-entrant for the thread that holds
 *   it. Exports marked [locks] hold it from their first step to their last. Calls from
 *   the same thread (for instance from a window-message handler that runs while the
 *   library holds the lock) pass it; calls from other threads wait.
 * - Floating point: an export that computes saves the host's control and status words on
 *   entry, masks every exception for its own work, and gives the host its words back on
 *   return and before every call out (a message sent, a Bexlumar function, a window). A
 *   host may run with exceptions unmasked.
 * - Window and module handles (POSIX): a window handle is the address of a host-owned
 *   record whose first member is a zv_send_message function (see ZvPosixWindow); sending
 *   a message calls it with that record's address as `self`. A handle of 0 sends nothing.
 *   A module handle is what dlopen() returned. On Windows they are HWND and HMODULE.
 *
 * Tags: each export ends its comment with one line of six tags, always in this order.
 *   thread:    [any thread]     any host thread
 *              [window thread]  the thread that runs appWindow's messages: the call opens
 *                               a window owned by appWindow and runs a modal loop on it
 *   lock:      [locks]          holds the library lock for the whole call
 *              [locks briefly]  holds it only for one inner step
 *              [no lock]        takes no lock
 *   messages:  [sends messages] sends ZV_MSG_* to the host window, on the calling thread
 *              [no messages]    sends nothing
 *   pump:      [pumps messages] dispatches the calling thread's waiting window messages
 *              [no pump]        dispatches none
 *   re-entry:  [re-entrant]     host code (a message handler, a Bexlumar function) runs
 *                               inside the call, on its thread, and may call any export
 *                               again; what it changes is read afresh afterwards
 *              [not re-entered] no host code runs inside the call
 *   order:     where the export stands in the host's call order: [call first] (PElectro,
 *              once the module is loaded), [after PElectro], [after validation] (the
 *              component's zone linked by MakeCompo or ChangeCompo), [after InitParCompo]
 *              (the component's operation records written), [after DonneCompo or
 *              ImagCompo] (SupImage, for the bitmap they gave), [any time] (constants).
 *   The call order in short: PElectro; Identity, GetTypOp, AreaCompo, GetCompo, DonneCompo
 *   for the palette; MakeCompo to place; ChangeCompo, InfoCompo, PrintCompo afterwards;
 *   InitParCompo, then CalCompo and CalOpera at every step, to simulate; SupImage for every
 *   bitmap received.
 */
#ifndef ZORVANEL_ZORVANEL_H
#define ZORVANEL_ZORVANEL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define ZV_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define ZV_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Exports are named in the module's .def file on Windows and its version script on
 * POSIX; inside the module they have default visibility on both, so that link-time
 * optimisation keeps them (it reads no .def). A host loads them by name, so the header
 * adds nothing on its side. */
#if defined(ZORVANEL_BUILDING_MODULE)
#define ZV_EXPORT __attribute__((visibility("default")))
#else
#define ZV_EXPORT
#endif

/* A UTF-16 code unit on every platform (wchar_t is 32 bits on Linux); the same 16-bit
 * unsigned type to C and C++, named so that C++ code needs no cast. */
#ifdef __cplusplus
typedef char16_t zv_char16;
#else
typedef uint16_t zv_char16;
#endif

/* A window handle (HWND on Windows, ZvPosixWindow* on POSIX). */
typedef void* ZvWindow;
/* A bitmap handle (HBITMAP on Windows, ZvPosixBitmap* on POSIX). */
typedef void* ZvBitmap;

/* ---- POSIX window and bitmap conventions ------------------------------------------- */

/* Receives a message sent to a host window; the result is what SendMessage would return. */
typedef intptr_t (*zv_send_message)(void* self, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam);

/* POSIX window handle: a host record that starts with its message function. */
typedef struct ZvPosixWindow {
  zv_send_message send; /* called with self = the address of this record */
} ZvPosixWindow;

/* POSIX symbol bitmap: allocated by DonneCompo/ImagCompo, freed by SupImage only. */
typedef struct ZvPosixBitmap {
  int32_t width;     /* 16 */
  int32_t height;    /* 16 */
  uint32_t pixel[1]; /* width*height pixels, 0x00RRGGBB, rows from the top */
} ZvPosixBitmap;

/* ---- Host messages ------------------------------------------------------------------ */

/* Messages the library sends to the host window (SendMessage on Windows, the window's
 * zv_send_message on POSIX), always from the thread of the export that sends them. */
enum {
  ZV_MSG_NOTICE = 1024,      /* wParam ZV_NOTICE_WPARAM; lParam a ZV_NOTICE_* value */
  ZV_MSG_SHOW_ERROR = 1028,  /* wParam = lent buffer: show the text in it */
  ZV_MSG_LEND_BUFFER = 1029, /* wParam ZV_LENT_BUFFER_BYTES: return the address of a buffer
                                of ZV_LENT_BUFFER_UNITS units, or 0 to lend none */
  ZV_MSG_TAKE_BUFFER = 1030, /* wParam = lent buffer: the library is done with it */
  ZV_MSG_HELP = 1034         /* wParam a ZV_HELP_FROM_* value; lParam = the library's index
                                in the host's library table */
};

/* wParam and lParam of ZV_MSG_NOTICE. */
enum {
  ZV_NOTICE_WPARAM = 27,     /* the only wParam of a notice */
  ZV_NOTICE_BEFORE_EDIT = 0, /* an edit window for an existing component is about to open */
  ZV_NOTICE_AFTER_CLOSE = 1  /* the editor or the dialog has closed, validated or not */
};

/* wParam of ZV_MSG_HELP: the window the user asked for help in. */
enum { ZV_HELP_FROM_EDITOR = 0, ZV_HELP_FROM_DIALOG = 1 };

/* The buffer the host lends in answer to ZV_MSG_LEND_BUFFER: the library writes at most
 * ZV_LENT_BUFFER_UNITS 16-bit units into it, the terminating zero included. */
#define ZV_LENT_BUFFER_UNITS 5000
#define ZV_LENT_BUFFER_BYTES (2 * ZV_LENT_BUFFER_UNITS) /* 10000: the wParam asked with */

/* ---- Host parameters ---------------------------------------------------------------- */

/* Indices into the host's parameter array (the `double**` parameters argument) that the
 * library reads; every other entry is the host's. */
enum {
  ZV_PARAM_POWER_SWITCH_USE = 19, /* 2.0: the power switch is out of use (sources give 0,
                                     no visual descriptor, no power piece in InfoCompo) */
  ZV_PARAM_MODE = 22              /* 1.0: time-domain mode; any other value: amplitude and
                                     phase */
};

/* The component manager's switch for a source (CalCompo only): entry 30*j, where j counts
 * the library-table entries whose Operat has the bit of value 8, up to the manager's own. */
#define ZV_PARAM_MANAGER_SWITCH(j) (30 * (j))

/* A parameter array shorter than this stops MakeCompo and ChangeCompo before their window
 * and InfoCompo before its text: entry ZV_PARAM_MODE must exist. */
#define ZV_PARAM_MIN_COUNT 23

/* ---- Fixed numbers ------------------------------------------------------------------ */

/* What the small exports return and the placing writes. */
#define ZV_ZONE_SIZE 2976     /* bytes of a TZonePar: AreaCompo's result, RLgPtr when linked */
#define ZV_OPERATION_TYPE 388 /* GetTypOp's result */
#define ZV_RIN_COMPO 2        /* RInCompo's result */
#define ZV_VISUAL_FILLED 3    /* TypeCompoVisual's result when it filled the descriptor */
#define ZV_SYMBOL_SIZE 16     /* BX and BY: the symbol bitmap is 16 by 16 pixels */
#define ZV_TERMINAL_COUNT 2   /* RNbBorn: terminal 0 at (8, 0), terminal 1 at (8, 15) */
#define ZV_TERMINAL_X 8
#define ZV_TERMINAL0_Y 0
#define ZV_TERMINAL1_Y 15
#define ZV_PLACED_TYPE "Ins"     /* RTypCompo once placed, zero-padded to 10 units */
#define ZV_IDENTITY_CAPACITY 255 /* the largest length an Identity string can have */

/* RInterdit, the host's protection flags of a component. */
#define ZV_RINTERDIT_AT_REST 384 /* placed, and whenever one of its windows closes */
#define ZV_RINTERDIT_EDITED 441  /* while the window of an existing component is open */

/* The missing value: a point-curve column without a point, and the value of a formula
 * that is undefined at that time, which the simulation hands on as a current of 10000 A
 * (times the generator sense): the fault current a host may see. */
#define ZV_MISSING_VALUE 10000.0
/* AComposant.TypeEnvCtrl when the host's component manager sets no frequency. */
#define ZV_FREQUENCY_NOT_SET 1e37
/* ResInt stored for a resistance text that is not a number or lies below 1 ohm. */
#define ZV_RESISTANCE_OPEN 1e15
/* Resistances from this value up are shown as "0". */
#define ZV_RESISTANCE_SHOWN_LIMIT 1e10

/* The zone's segments and point curve. */
#define ZV_SEGMENT_MAX 30           /* segments in a zone */
#define ZV_SEGMENT_DOUBLES 10       /* Dpt entries per segment (Ipt = 10 x segments) */
#define ZV_SEGMENT_CODES 3          /* Dfnc entries per segment (Ifnc = 3 x segments) */
#define ZV_POINT_COLUMNS 300        /* Dpt entries of a point curve (Ipt = 300) */
#define ZV_COLUMNS_PER_DIVISION 30  /* point-curve columns (and screen pixels) per division */
#define ZV_DIVISIONS_PER_PASS 10    /* one pass of the waveform lasts 10 x Dt seconds */
#define ZV_TIME_SCALE_COUNT 18      /* ZV_DFNC_TIME_SCALE 0..17: 0.2 s to 0.5 us per division */
#define ZV_AMPLITUDE_SCALE_COUNT 15 /* ZV_DFNC_AMPLITUDE 0..14: 5 A to 0.1 mA per division */
/* Seconds per division of time scales 0 to 17, for an array initialiser:
 * static const double scales[ZV_TIME_SCALE_COUNT] = {ZV_TIME_SCALE_SECONDS}; the simulation
 * takes any other index as scale 0. */
#define ZV_TIME_SCALE_SECONDS                                                                \
  0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001, 0.00005, 0.00002, \
      0.00001, 5e-6, 2e-6, 1e-6, 5e-7
/* User slot files (Utilis1T.fuy to Utilis4T.fuy): the zone's first 2964 bytes, Dpt to Ifnc. */
#define ZV_SLOT_FILE_SIZE 2964

/* Dpt[ZV_SEGMENT_DOUBLES * k + slot] of segment k: the formula
 * Y = g * FNC1[FNC2((a X + b)^e) / FNC3((c X + d)^f)] + h over T1..T2 (in divisions). */
enum {
  ZV_SEG_A = 0,
  ZV_SEG_B = 1,
  ZV_SEG_E = 2, /* e stands before c */
  ZV_SEG_C = 3,
  ZV_SEG_D = 4,
  ZV_SEG_F = 5,
  ZV_SEG_G = 6,
  ZV_SEG_H = 7,
  ZV_SEG_T1 = 8,
  ZV_SEG_T2 = 9
};

/* The operation records InitParCompo writes: two per source. */
#define ZV_OPERATIONS_PER_SOURCE 2
#define ZV_RESISTOR_CODE 0x2E808424u /* OCode of the internal resistance's record */
enum {
  ZV_ROLE_SOURCE = 0,    /* ORole of the source: CalCompo and CalOpera act on it */
  ZV_ROLE_RESISTANCE = 2 /* ORole of the internal resistance: never touched again */
};
/* InitParCompo stops when the record index or the counter is at this value. */
#define ZV_COUNTER_LIMIT 65535
/* What ZV_CALL_STEP_FLAGGED and ZV_CALL_FLAG write into *flags. */
#define ZV_FLAGS_SET 4

/* Languages (Windows primary language numbers); any unsupported one reads as English. */
#define ZV_LANGUAGE_ENGLISH 9
#define ZV_LANGUAGE_FRENCH 12

/* Library-table names the library looks for (compared lower-cased; Name holds 17 units). */
#define ZV_LIBRARY_NAME_UNITS 17
#define ZV_OWN_LIBRARY_NAME "zorvanel.dll"         /* Divers := 0 at hand-over; help index */
#define ZV_NUMBER_TEXT_LIBRARY_NAME "bexlumar.dll" /* the host's number-text library */
#define ZV_MANAGER_LIBRARY_NAME "wendralux.dll"    /* the host's component manager */

/* ---- Function codes and call kinds -------------------------------------------------- */

/* Function codes of a segment (TZonePar.Dfnc, three per segment: FNC1, FNC2, FNC3), in the
 * order of the editor's function lists. Any other code makes the segment's value the
 * missing value 10000. */
enum {
  ZV_FNC_NONE = 0, /* x */
  ZV_FNC_EXP = 1,
  ZV_FNC_LN = 2,
  ZV_FNC_COS = 3,
  ZV_FNC_SIN = 4,
  ZV_FNC_ABS = 5,
  ZV_FNC_LOG10 = 6,
  ZV_FNC_LOG2 = 7,
  ZV_FNC_SQR = 8, /* x*x */
  ZV_FNC_SQRT = 9
};

/* The kind argument of CalCompo: what one call writes. Any other kind writes nothing. */
enum {
  ZV_CALL_STEP_PREVIOUS = 1, /* computes; arrays as ZV_CALL_STEP, value cell := previous */
  ZV_CALL_STEP = 2,          /* computes; value cell and new-value array := the current,
                                kept-value array := previous-value array */
  ZV_CALL_CLEAR = 3,         /* value cell := 0; nothing computed */
  ZV_CALL_CLEAR_TOO = 4,     /* the same as ZV_CALL_CLEAR */
  ZV_CALL_STEP_FLAGGED = 5,  /* computes; value cell and new-value array := the current,
                              *flags := 4 */
  ZV_CALL_FLAG = 6           /* *flags := 4; nothing else */
};

/* ---- Shared records (little-endian, natural alignment) ----------------------------- */

/* Terminal of a component symbol (12 bytes). */
typedef struct TBorne {
  uint16_t X;      /* +0  pixel column inside the symbol */
  uint16_t Y;      /* +2  pixel row inside the symbol */
  uint8_t Host[7]; /* +4  host's; never touched */
  uint8_t Last;    /* +11 set to 0 with X and Y */
} TBorne;

/* Component record: one element of the host's component array PTAc (6680 bytes). */
typedef struct AComposant {
  uint32_t RComposant;     /* +0    host's value; copied into the operation records */
  uint16_t RNumCompo;      /* +4    host's */
  zv_char16 RTypCompo[10]; /* +6    short type label, "Ins" when placed */
  int32_t RX, RY;          /* +28   position on the schematic; host's */
  uint16_t BX, BY;         /* +36   symbol size in pixels: 16 by 16 */
  uint16_t PageCompo;      /* +40   host's */
  uint16_t Rien3;          /* +42   host's */
  uint16_t RangCompo;      /* +44   number shown in window captions */
  int16_t RotationA;       /* +46   host's */
  uint16_t RInterdit;      /* +48   host flags: 384 placed or closed, 441 while edited */
  uint16_t RNbBorn;        /* +50   terminals in use: 2 */
  TBorne RBorne[61];       /* +52   terminals 0 (8,0) and 1 (8,15) are the library's */
  uint8_t RBornS[4880];    /* +784  host's */
  int16_t Rien2;           /* +5664 host's */
  uint8_t ADonne[646];     /* +5666 host's */
  uint8_t ADonDll[320];    /* +6312 host's */
  int16_t RInvers;         /* +6632 host's */
  uint8_t PosText;         /* +6634 host's */
  uint8_t TempTag;         /* +6635 host's */
  uint64_t RPtrCompo;      /* +6640 host's */
  double TypeEnvCtrl;      /* +6648 manager frequency in Hz; 1e37 means not set */
  double TypeRecCtrl;      /* +6656 host's */
  uint16_t LgPtr;          /* +6664 host's */
  uint16_t RLgPtr;         /* +6666 bytes at RPtr: 2976 once validated */
  uint64_t RPtr;           /* +6672 address of the TZonePar; 0 until validated */
} AComposant;

/* Library table entry: one element of the host's array TabDll (64 bytes). */
typedef struct TabLibDll {
  zv_char16 Name[17];   /* +0  file name such as "zorvanel.dll", compared lower-cased */
  uintptr_t Handle;     /* +40 module handle; 0 marks an empty entry (end of a scan) */
  uint32_t Composant;   /* +48 host's */
  uint16_t Operat;      /* +52 flags; bit of value 8 counted by the manager walk */
  uint16_t RangCp;      /* +54 host's */
  uint8_t Divers;       /* +56 set to 0 in the library's own entry at hand-over */
  uint8_t Activate;     /* +57 host's window counter, lowered when a library window closes */
  uint16_t NbrMaxCompo; /* +58 host's */
  uint16_t NbrCompo;    /* +60 host's */
} TabLibDll;

/* Parameter zone of one current source: a stored format, 2976 bytes. */
typedef struct TZonePar {
  double Dpt[300];    /* +0    segments (10 doubles each), point curve or amplitude/phase */
  int32_t Ipt;        /* +2400 Dpt entries in use */
  int32_t Dfnc[139];  /* +2404 function codes (3 per segment) and control slots 132..138 */
  int32_t Ifnc;       /* +2960 Dfnc entries in use for segments */
  uint8_t Padding[4]; /* +2964 never written */
  double ResInt;      /* +2968 internal resistance in ohms */
} TZonePar;

/* Control slots of TZonePar.Dfnc. */
enum {
  ZV_DFNC_POWER = 132,      /* 1 on, 0 off */
  ZV_DFNC_SENSE = 133,      /* -1 generator, +1 receiver */
  ZV_DFNC_CYCLE = 134,      /* 1 endless cycle, 0 played once */
  ZV_DFNC_AMPLITUDE = 135,  /* amplitude scale index 0..14 */
  ZV_DFNC_TIME_SCALE = 136, /* time scale index 0..17 */
  ZV_DFNC_AMPLITUDE2 = 137, /* second amplitude scale index, carried through */
  ZV_DFNC_KIND = 138        /* 0 formula segments, 1 point curve */
};

/* Visual descriptor filled by TypeCompoVisual (104 bytes). */
typedef struct TVisualDescriptor {
  double VisFirst;          /* +0  0.01 */
  double VisSecond;         /* +8  10.0 */
  uint32_t VisColour;       /* +16 0x00BBGGRR, white */
  double VisThird;          /* +24 0.01 */
  uint16_t VisKind;         /* +32 3 */
  uint8_t VisFlag1;         /* +34 1 */
  zv_char16 VisCaption[31]; /* +36 text 354 ("Hz"), zero-terminated */
  uint8_t VisFlag2;         /* +98 1 */
} TVisualDescriptor;

/* A link of an operation record: only these first 7 bytes are ever written. */
typedef struct TLinkHead {
  uint32_t Code;      /* +0 element code of the linked component */
  uint16_t Operation; /* +4 number of the linked operation */
  uint8_t Terminal;   /* +6 terminal of that operation */
  uint8_t Host;       /* +7 host's; never written */
} TLinkHead;

/* Operation record: one element of the host's operation array PTAo (152 bytes).
 * A link is 12 bytes in the host's vocabulary; OLink2's last 4 bytes are OBorn1/OBorn2,
 * which is why the record is modelled by offsets and links by their written head. */
typedef struct AOperation {
  uint32_t OCode;     /* +0  element code */
  uint16_t ORole;     /* +4  0 the source (supplied every step), 2 its resistance */
  uint8_t Host6[2];   /* +6  never written */
  int32_t OIndCompo;  /* +8  index of the component in PTAc */
  uint32_t OAux;      /* +12 0 */
  uint16_t ONumOp;    /* +16 operation number */
  uint16_t ONbBorn;   /* +18 2 */
  uint8_t Host20[4];  /* +20 never written */
  TLinkHead OLink1;   /* +24 resistance: (RComposant, source operation, terminal 0) */
  uint8_t Host32[4];  /* +32 rest of OLink1; never written */
  TLinkHead OLink2;   /* +36 resistance: (RComposant, source operation, terminal 1) */
  int16_t OBorn1;     /* +44 component terminal: 0 source, -1 resistance */
  int16_t OBorn2;     /* +46 component terminal: 1 source, -1 resistance */
  uint8_t Host48[24]; /* +48 never written */
  double OVal[10];    /* +72 values: all 0, resistance OVal[0] = ResInt */
} AOperation;

/* Result record of CalOpera: bytes 0..99 are written (except 66..71 and 84..87). */
typedef struct TResultOpera {
  double Resistance2; /* +0  2 x ResInt */
  double Zero8;       /* +8  0 */
  double Zero16;      /* +16 0 */
  double Zero24;      /* +24 0 */
  double Current;     /* +32 source value x generator sense (in-phase part) */
  double Zero40;      /* +40 0 */
  double Quadrature;  /* +48 amplitude/phase mode: A sin(phase); else 0 */
  double Frequency;   /* +56 amplitude/phase mode: Dpt[2] in Hz; else 0 */
  uint16_t Zero64;    /* +64 0 */
  uint8_t Host66[6];  /* +66 never written */
  uint64_t Zero72;    /* +72 0 */
  int32_t MinusOne80; /* +80 -1 */
  uint8_t Host84[4];  /* +84 never written */
  uint64_t Zero88;    /* +88 0 */
  int32_t MinusOne96; /* +96 -1 */
  uint8_t Host100[4]; /* +100 never written */
} TResultOpera;

ZV_STATIC_ASSERT(sizeof(TBorne) == 12, "TBorne is 12 bytes");
ZV_STATIC_ASSERT(sizeof(AComposant) == 6680, "AComposant is 6680 bytes");
ZV_STATIC_ASSERT(offsetof(AComposant, RTypCompo) == 6, "RTypCompo");
ZV_STATIC_ASSERT(offsetof(AComposant, BX) == 36, "BX");
ZV_STATIC_ASSERT(offsetof(AComposant, BY) == 38, "BY");
ZV_STATIC_ASSERT(offsetof(AComposant, RangCompo) == 44, "RangCompo");
ZV_STATIC_ASSERT(offsetof(AComposant, RInterdit) == 48, "RInterdit");
ZV_STATIC_ASSERT(offsetof(AComposant, RNbBorn) == 50, "RNbBorn");
ZV_STATIC_ASSERT(offsetof(AComposant, RBorne) == 52, "RBorne");
ZV_STATIC_ASSERT(offsetof(AComposant, TypeEnvCtrl) == 6648, "TypeEnvCtrl");
ZV_STATIC_ASSERT(offsetof(AComposant, RLgPtr) == 6666, "RLgPtr");
ZV_STATIC_ASSERT(offsetof(AComposant, RPtr) == 6672, "RPtr");
ZV_STATIC_ASSERT(sizeof(TabLibDll) == 64, "TabLibDll is 64 bytes");
ZV_STATIC_ASSERT(offsetof(TabLibDll, Handle) == 40, "Handle");
ZV_STATIC_ASSERT(offsetof(TabLibDll, Operat) == 52, "Operat");
ZV_STATIC_ASSERT(offsetof(TabLibDll, Divers) == 56, "Divers");
ZV_STATIC_ASSERT(offsetof(TabLibDll, Activate) == 57, "Activate");
ZV_STATIC_ASSERT(sizeof(TZonePar) == 2976, "TZonePar is 2976 bytes");
ZV_STATIC_ASSERT(offsetof(TZonePar, Ipt) == 2400, "Ipt");
ZV_STATIC_ASSERT(offsetof(TZonePar, Dfnc) == 2404, "Dfnc");
ZV_STATIC_ASSERT(offsetof(TZonePar, Ifnc) == 2960, "Ifnc");
ZV_STATIC_ASSERT(offsetof(TZonePar, ResInt) == 2968, "ResInt");
ZV_STATIC_ASSERT(sizeof(TVisualDescriptor) == 104, "TVisualDescriptor is 104 bytes");
ZV_STATIC_ASSERT(offsetof(TVisualDescriptor, VisColour) == 16, "VisColour");
ZV_STATIC_ASSERT(offsetof(TVisualDescriptor, VisThird) == 24, "VisThird");
ZV_STATIC_ASSERT(offsetof(TVisualDescriptor, VisKind) == 32, "VisKind");
ZV_STATIC_ASSERT(offsetof(TVisualDescriptor, VisFlag1) == 34, "VisFlag1");
ZV_STATIC_ASSERT(offsetof(TVisualDescriptor, VisCaption) == 36, "VisCaption");
ZV_STATIC_ASSERT(offsetof(TVisualDescriptor, VisFlag2) == 98, "VisFlag2");
ZV_STATIC_ASSERT(sizeof(TLinkHead) == 8, "TLinkHead is 8 bytes");
ZV_STATIC_ASSERT(sizeof(AOperation) == 152, "AOperation is 152 bytes");
ZV_STATIC_ASSERT(offsetof(AOperation, ORole) == 4, "ORole");
ZV_STATIC_ASSERT(offsetof(AOperation, OIndCompo) == 8, "OIndCompo");
ZV_STATIC_ASSERT(offsetof(AOperation, OAux) == 12, "OAux");
ZV_STATIC_ASSERT(offsetof(AOperation, ONumOp) == 16, "ONumOp");
ZV_STATIC_ASSERT(offsetof(AOperation, ONbBorn) == 18, "ONbBorn");
ZV_STATIC_ASSERT(offsetof(AOperation, OLink1) == 24, "OLink1");
ZV_STATIC_ASSERT(offsetof(AOperation, OLink2) == 36, "OLink2");
ZV_STATIC_ASSERT(offsetof(AOperation, OBorn1) == 44, "OBorn1");
ZV_STATIC_ASSERT(offsetof(AOperation, OBorn2) == 46, "OBorn2");
ZV_STATIC_ASSERT(offsetof(AOperation, OVal) == 72, "OVal");
ZV_STATIC_ASSERT(sizeof(TResultOpera) == 104, "TResultOpera is 104 bytes");
ZV_STATIC_ASSERT(offsetof(TResultOpera, Current) == 32, "Current");
ZV_STATIC_ASSERT(offsetof(TResultOpera, Quadrature) == 48, "Quadrature");
ZV_STATIC_ASSERT(offsetof(TResultOpera, Frequency) == 56, "Frequency");
ZV_STATIC_ASSERT(offsetof(TResultOpera, Zero64) == 64, "Zero64");
ZV_STATIC_ASSERT(offsetof(TResultOpera, Zero72) == 72, "Zero72");
ZV_STATIC_ASSERT(offsetof(TResultOpera, MinusOne80) == 80, "MinusOne80");
ZV_STATIC_ASSERT(offsetof(TResultOpera, Zero88) == 88, "Zero88");
ZV_STATIC_ASSERT(offsetof(TResultOpera, MinusOne96) == 96, "MinusOne96");

/* ---- Exports ------------------------------------------------------------------------ */

/* Hand-over. Remembers both windows and the language; scans the library table from entry 0
 * to the first entry whose Handle is 0 (or the table's end): an entry named
 * ZV_NUMBER_TEXT_LIBRARY_NAME (any case) becomes the number-text library, an entry named
 * ZV_OWN_LIBRARY_NAME gets Divers = 0. A second call replaces what the first stored.
 * [any thread] [locks] [no messages] [no pump] [not re-entered] [call first] */
ZV_EXPORT void PElectro(ZvWindow appWindow, ZvWindow hostWindow, uint16_t language,
                        TabLibDll** libraries);

/* Identity strings. Each Buffer receives a length byte min(Capacity & 0xFF, length) and
 * that many 8-bit characters, no terminator: Capacity + 1 bytes at most (at most
 * ZV_IDENTITY_CAPACITY + 1). Strings: title, author code, version, web address, module name.
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] */
ZV_EXPORT void Identity(uint8_t* title, int32_t titleCapacity, uint8_t* author,
                        int32_t authorCapacity, uint8_t* version, int32_t versionCapacity,
                        uint8_t* webAddress, int32_t webAddressCapacity, uint8_t* moduleName,
                        int32_t moduleNameCapacity);

/* The constant ZV_OPERATION_TYPE (388).
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] */
ZV_EXPORT uint16_t GetTypOp(void);

/* Size of the parameter zone to allocate per component: ZV_ZONE_SIZE (2976).
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] */
ZV_EXPORT int32_t AreaCompo(intptr_t unused1, intptr_t unused2, intptr_t unused3, intptr_t unused4);

/* The constant ZV_RIN_COMPO (2).
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] */
ZV_EXPORT int32_t RInCompo(intptr_t unused1, intptr_t unused2, intptr_t unused3, intptr_t unused4);

/* Visual descriptor. `compo` is the address of an AComposant (the caller's copy, as the
 * Windows convention passes a record by value; on POSIX pass the address: see the rules
 * above); it is not read. Returns 0 and leaves the descriptor alone when parameter
 * ZV_PARAM_POWER_SWITCH_USE is 2.0, else fills it and returns ZV_VISUAL_FILLED.
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [after PElectro] */
ZV_EXPORT uint8_t TypeCompoVisual(const AComposant* compo, TVisualDescriptor* visual,
                                  double** parameters);

/* Symbol size ZV_SYMBOL_SIZE square, RNbBorn ZV_TERMINAL_COUNT, terminals 0 (8,0) and
 * 1 (8,15).
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] */
ZV_EXPORT void PointCompo(AComposant* compo);

/* Loads the symbol bitmap into *bitmap (the host owns it until SupImage); with
 * withTerminals != 0 also does PointCompo.
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [after PElectro] */
ZV_EXPORT void DonneCompo(ZvBitmap* bitmap, AComposant* compo, uint8_t withTerminals);

/* Loads the symbol bitmap into *bitmap (the host owns it until SupImage).
 * [any thread] [no lock] [no messages] [no pump] [not re-entered] [after PElectro] */
ZV_EXPORT void ImagCompo(intptr_t unused1, ZvBitmap* bitmap, intptr_t unused3);

/* Deletes the bitmap and sets *bitmap to 0.
 * [any thread] [locks] [no messages] [no pump] [not re-entered] [after DonneCompo or ImagCompo] */
ZV_EXPORT void SupImage(ZvBitmap* bitmap);

/* Stores the language; copies the component name (text 360) cut to capacity - 1 units
 * and a terminating zero.
 * [any thread] [locks] [no messages] [no pump] [not re-entered] [after PElectro] */
ZV_EXPORT void GetCompo(zv_char16* dest, int32_t capacity, uint16_t language, intptr_t unused4);

/* Stores the language, nothing else.
 * [any thread] [locks] [no messages] [no pump] [not re-entered] [after PElectro] */
ZV_EXPORT void CtlValCompo(intptr_t unused1, intptr_t unused2, intptr_t unused3, uint16_t language);

/* Places a new component: symbol size and terminals as PointCompo, RTypCompo
 * ZV_PLACED_TYPE (zero-padded), RInterdit ZV_RINTERDIT_AT_REST; then opens, modally and
 * owned by appWindow, the waveform editor when parameter ZV_PARAM_MODE is exactly 1.0, else
 * the amplitude-and-phase dialog, both working on `zone` (ZV_ZONE_SIZE bytes, allocated by
 * the host). On validation the window writes the zone and links it: RNbBorn 2, RLgPtr
 * ZV_ZONE_SIZE, RPtr = zone. Every close sends ZV_MSG_NOTICE (ZV_NOTICE_AFTER_CLOSE).
 * Returns 1 when the user validated, else 0. An index outside the component array writes
 * nothing; a parameter array shorter than ZV_PARAM_MIN_COUNT entries stops after the
 * component's symbol, type and RInterdit were set. The lock is held while the window is
 * open: another thread's call waits for it to close.
 * [window thread] [locks] [sends messages] [pumps messages] [re-entrant] [after PElectro] */
ZV_EXPORT uint8_t MakeCompo(ZvWindow appWindow, uint16_t index, AComposant** components,
                            TabLibDll** libraries, double** parameters, TZonePar* zone,
                            uint16_t language);

/* Edits a validated component: RInterdit ZV_RINTERDIT_EDITED, ZV_MSG_NOTICE
 * (ZV_NOTICE_BEFORE_EDIT), then the window of the mode (as MakeCompo) on the zone at RPtr. A
 * validation overwrites that zone in place. Closing sets RInterdit ZV_RINTERDIT_AT_REST and
 * sends ZV_MSG_NOTICE (ZV_NOTICE_AFTER_CLOSE). Always returns 0. An index outside the
 * array, or a component whose RPtr is 0, writes and sends nothing; a parameter array
 * shorter than ZV_PARAM_MIN_COUNT entries stops after the notice.
 * [window thread] [locks] [sends messages] [pumps messages] [re-entrant] [after validation] */
ZV_EXPORT uint8_t ChangeCompo(ZvWindow appWindow, uint16_t index, intptr_t unused3,
                              AComposant** components, TabLibDll** libraries, double** parameters,
                              uint16_t language);

/* One-line summary of the component's settings into dest; stores the language.
 * Reads the zone at the component's RPtr (a component never validated writes nothing).
 * Amplitude-and-phase mode calls Bexlumar's FloatToStrElc; without it, the host error
 * report (ZV_MSG_LEND_BUFFER, ZV_MSG_SHOW_ERROR, ZV_MSG_TAKE_BUFFER), dest untouched.
 * The language is the module's, one for every thread, and each text of the summary is
 * looked up in it as it is written: a PrintCompo in another language on another thread
 * meanwhile (it stores the language without the lock) can leave a summary in both
 * languages. A host calling from several threads passes the same language on all of
 * them, or does not let PrintCompo run beside InfoCompo.
 * [any thread] [locks] [sends messages] [no pump] [re-entrant] [after validation] */
ZV_EXPORT void InfoCompo(intptr_t unused1, uint16_t index, intptr_t unused3,
                         AComposant** components, intptr_t unused5, double** parameters,
                         zv_char16* dest, int32_t capacity, uint16_t language);

/* Print line `line` (0 or 1) into dest; past the last line (or negative) only *printEnd
 * = true. Stores the language; takes the lock only inside, for the component name
 * (GetCompo). Always false. The language is stored without the lock and is the module's,
 * one for every thread: a locked call running on another thread (InfoCompo above all) may
 * take its later texts in this language. A host calling from several threads passes the
 * same language on all of them, or does not let PrintCompo run beside the other calls.
 * [any thread] [locks briefly] [no messages] [no pump] [not re-entered] [after PElectro] */
ZV_EXPORT uint8_t PrintCompo(intptr_t unused1, zv_char16* dest, int32_t capacity, int32_t line,
                             uint16_t language, intptr_t unused6, uint64_t* printAux1,
                             double* printAux2, uint8_t* printEnd);

/* Writes the source's ZV_OPERATIONS_PER_SOURCE operation records at *recordIndex and
 * *recordIndex + 1, numbering them from *counter + 1; on return *counter has grown by 2
 * and *recordIndex by 1. Returns 1 when both records were written, 0 when a check stopped
 * the call (bad index, counter or index at ZV_COUNTER_LIMIT, zone never validated).
 * `parameters` is the parameter array itself (not the host's variable); it is not read.
 * [any thread] [locks] [no messages] [no pump] [not re-entered] [after validation] */
ZV_EXPORT uint8_t InitParCompo(intptr_t unused1, uint16_t index, uint16_t* recordIndex,
                               AComposant** components, AOperation** operations, intptr_t unused6,
                               uint16_t* counter, intptr_t unused8, intptr_t unused9,
                               double* parameters);

/* Source current at time t for the operation record `operationIndex`; always 0.
 * `kind` is a ZV_CALL_* value and says what is written. A failed check or an arithmetic
 * fault ends the call with nothing written.
 * [any thread] [locks] [no messages] [no pump] [not re-entered] [after InitParCompo] */
ZV_EXPORT uint8_t CalCompo(uint16_t kind, AComposant** components, AOperation** operations,
                           uint16_t language, TabLibDll** libraries, int32_t operationIndex,
                           double** newValues, double** keptValues, double* valueCell,
                           double** previousValues, int32_t entry, intptr_t unused12,
                           intptr_t unused13, double time, intptr_t unused15, double step,
                           intptr_t unused17, intptr_t unused18, intptr_t unused19,
                           intptr_t unused20, uint16_t* flags, double** parameters,
                           int32_t samplingFactor);

/* Fills the result record for the operation `operationIndex`; always 0. First lets the
 * calling thread's waiting window messages run (they may re-enter the library, edit the
 * zone or reallocate the host's arrays: everything is looked up again afterwards).
 * [any thread] [locks] [no messages] [pumps messages] [re-entrant] [after InitParCompo] */
ZV_EXPORT uint8_t CalOpera(AComposant** components, AOperation** operations, intptr_t unused3,
                           intptr_t unused4, intptr_t unused5, intptr_t unused6,
                           int32_t operationIndex, intptr_t unused8, TResultOpera* result,
                           intptr_t unused10, int32_t samplingFactor, double time,
                           intptr_t unused13, double step, intptr_t unused15, double** parameters);

/* ---- Function-pointer types --------------------------------------------------------- */

/* One type for each export, for hosts that load the module and look the exports up by
 * name (GetProcAddress, dlsym): zv_<export>_fn. The build checks each against the
 * declaration above. */
typedef void (*zv_PElectro_fn)(ZvWindow appWindow, ZvWindow hostWindow, uint16_t language,
                               TabLibDll** libraries);
typedef void (*zv_Identity_fn)(uint8_t* title, int32_t titleCapacity, uint8_t* author,
                               int32_t authorCapacity, uint8_t* version, int32_t versionCapacity,
                               uint8_t* webAddress, int32_t webAddressCapacity, uint8_t* moduleName,
                               int32_t moduleNameCapacity);
typedef uint16_t (*zv_GetTypOp_fn)(void);
typedef int32_t (*zv_AreaCompo_fn)(intptr_t unused1, intptr_t unused2, intptr_t unused3,
                                   intptr_t unused4);
typedef int32_t (*zv_RInCompo_fn)(intptr_t unused1, intptr_t unused2, intptr_t unused3,
                                  intptr_t unused4);
typedef uint8_t (*zv_TypeCompoVisual_fn)(const AComposant* compo, TVisualDescriptor* visual,
                                         double** parameters);
typedef void (*zv_PointCompo_fn)(AComposant* compo);
typedef void (*zv_DonneCompo_fn)(ZvBitmap* bitmap, AComposant* compo, uint8_t withTerminals);
typedef void (*zv_ImagCompo_fn)(intptr_t unused1, ZvBitmap* bitmap, intptr_t unused3);
typedef void (*zv_SupImage_fn)(ZvBitmap* bitmap);
typedef void (*zv_GetCompo_fn)(zv_char16* dest, int32_t capacity, uint16_t language,
                               intptr_t unused4);
typedef void (*zv_CtlValCompo_fn)(intptr_t unused1, intptr_t unused2, intptr_t unused3,
                                  uint16_t language);
typedef uint8_t (*zv_MakeCompo_fn)(ZvWindow appWindow, uint16_t index, AComposant** components,
                                   TabLibDll** libraries, double** parameters, TZonePar* zone,
                                   uint16_t language);
typedef uint8_t (*zv_ChangeCompo_fn)(ZvWindow appWindow, uint16_t index, intptr_t unused3,
                                     AComposant** components, TabLibDll** libraries,
                                     double** parameters, uint16_t language);
typedef void (*zv_InfoCompo_fn)(intptr_t unused1, uint16_t index, intptr_t unused3,
                                AComposant** components, intptr_t unused5, double** parameters,
                                zv_char16* dest, int32_t capacity, uint16_t language);
typedef uint8_t (*zv_PrintCompo_fn)(intptr_t unused1, zv_char16* dest, int32_t capacity,
                                    int32_t line, uint16_t language, intptr_t unused6,
                                    uint64_t* printAux1, double* printAux2, uint8_t* printEnd);
typedef uint8_t (*zv_InitParCompo_fn)(intptr_t unused1, uint16_t index, uint16_t* recordIndex,
                                      AComposant** components, AOperation** operations,
                                      intptr_t unused6, uint16_t* counter, intptr_t unused8,
                                      intptr_t unused9, double* parameters);
typedef uint8_t (*zv_CalCompo_fn)(uint16_t kind, AComposant** components, AOperation** operations,
                                  uint16_t language, TabLibDll** libraries, int32_t operationIndex,
                                  double** newValues, double** keptValues, double* valueCell,
                                  double** previousValues, int32_t entry, intptr_t unused12,
                                  intptr_t unused13, double time, intptr_t unused15, double step,
                                  intptr_t unused17, intptr_t unused18, intptr_t unused19,
                                  intptr_t unused20, uint16_t* flags, double** parameters,
                                  int32_t samplingFactor);
typedef uint8_t (*zv_CalOpera_fn)(AComposant** components, AOperation** operations,
                                  intptr_t unused3, intptr_t unused4, intptr_t unused5,
                                  intptr_t unused6, int32_t operationIndex, intptr_t unused8,
                                  TResultOpera* result, intptr_t unused10, int32_t samplingFactor,
                                  double time, intptr_t unused13, double step, intptr_t unused15,
                                  double** parameters);

#ifdef __cplusplus
}
#endif

#undef ZV_STATIC_ASSERT

#endif /* ZORVANEL_ZORVANEL_H */
