{ Zorvanel for hosts written in Free Pascal (Win64, Linux x86-64) or Delphi (Win64): the
  records, the fixed numbers and every export of zorvanel.h.

  The same contract as the C header, which says each export's rules in full (thread,
  lock, messages, call order); docs/HOST.md is the guide. What differs between the two
  platforms is written here once:
  - Calling convention: every export and callback is cdecl. On Win64 every Pascal calling
    convention is the one Microsoft x64 convention; on Linux cdecl is System V AMD64.
  - TypeCompoVisual's record: the Windows convention passes a record by value as the
    address of a copy, and the module reads an address on every platform. On Linux a
    cdecl record by value (and a cdecl const record) goes on the stack and moves every
    later argument, so there the unit declares the address (PAComposant).
  - Window and module handles: HWND and HMODULE on Windows; on Linux a window handle is
    the address of a TZvPosixWindow record and a module handle is what dlopen returned.
  - Unused arguments are NativeInt: on System V their type decides which register later
    doubles arrive in. Pass 0.

  Records are packed with their padding written out, so that their layout does not hang
  on alignment settings; each size is checked below, each offset by the project's tests
  against the C header. Host arrays (PP... arguments) are the address of the host's
  variable that holds the address of the first element; the element count is the Int64
  in the 8 bytes before it (ZvNewArray makes one). }
unit zorvanel;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

{ ---- Handles and the POSIX window ---------------------------------------------------- }

type
  zv_char16 = WideChar; { one UTF-16 code unit }
  Pzv_char16 = PWideChar;
  TZvWindow = Pointer;  { HWND on Windows, PZvPosixWindow on Linux }
  TZvBitmap = Pointer;  { HBITMAP on Windows, PZvPosixBitmap on Linux }
  PZvBitmap = ^TZvBitmap;
  TZvModule = NativeUInt; { HMODULE on Windows, dlopen's result on Linux }

  { Receives a message sent to a host window; the result is what SendMessage returns. }
  TZvSendMessage = function(Self: Pointer; Message: UInt32; WParam: NativeUInt;
    LParam: NativeInt): NativeInt; cdecl;

  { Linux window handle: a host record that starts with its message function; the module
    calls it with Self = the record's address. }
  PZvPosixWindow = ^TZvPosixWindow;
  TZvPosixWindow = packed record
    Send: TZvSendMessage;
  end;

  { Linux symbol bitmap: made by DonneCompo or ImagCompo, freed by SupImage only. }
  PZvPosixBitmap = ^TZvPosixBitmap;
  TZvPosixBitmap = packed record
    Width: Int32;  { 16 }
    Height: Int32; { 16 }
    Pixel: array[0..0] of UInt32; { Width*Height pixels, $00RRGGBB, rows from the top }
  end;

{ ---- Fixed numbers (the same names as zorvanel.h) ------------------------------------- }

const
  { Messages to the host window. }
  ZV_MSG_NOTICE = 1024;      { WParam ZV_NOTICE_WPARAM; LParam a ZV_NOTICE_* value }
  ZV_MSG_SHOW_ERROR = 1028;  { WParam = the lent buffer: show the text in it }
  ZV_MSG_LEND_BUFFER = 1029; { return the address of ZV_LENT_BUFFER_UNITS units, or 0 }
  ZV_MSG_TAKE_BUFFER = 1030; { WParam = the lent buffer: the library is done with it }
  ZV_MSG_HELP = 1034;        { WParam a ZV_HELP_FROM_* value; LParam the table index }
  ZV_NOTICE_WPARAM = 27;
  ZV_NOTICE_BEFORE_EDIT = 0;
  ZV_NOTICE_AFTER_CLOSE = 1;
  ZV_HELP_FROM_EDITOR = 0;
  ZV_HELP_FROM_DIALOG = 1;
  ZV_LENT_BUFFER_UNITS = 5000;
  ZV_LENT_BUFFER_BYTES = 2 * ZV_LENT_BUFFER_UNITS;

  { Host parameters. }
  ZV_PARAM_POWER_SWITCH_USE = 19; { 2.0: the power switch is out of use }
  ZV_PARAM_MODE = 22;             { 1.0: time-domain mode, else amplitude and phase }
  ZV_PARAM_MIN_COUNT = 23;

  { What the small exports return and the placing writes. }
  ZV_ZONE_SIZE = 2976;
  ZV_OPERATION_TYPE = 388;
  ZV_RIN_COMPO = 2;
  ZV_VISUAL_FILLED = 3;
  ZV_SYMBOL_SIZE = 16;
  ZV_TERMINAL_COUNT = 2;
  ZV_TERMINAL_X = 8;
  ZV_TERMINAL0_Y = 0;
  ZV_TERMINAL1_Y = 15;
  ZV_PLACED_TYPE = 'Ins';
  ZV_IDENTITY_CAPACITY = 255;
  ZV_RINTERDIT_AT_REST = 384;
  ZV_RINTERDIT_EDITED = 441;

  ZV_MISSING_VALUE = 10000.0; { no point in a column; an undefined formula's current }
  ZV_FREQUENCY_NOT_SET = 1e37; { AComposant.TypeEnvCtrl }
  ZV_RESISTANCE_OPEN = 1e15;
  ZV_RESISTANCE_SHOWN_LIMIT = 1e10;

  { The zone's segments and point curve. }
  ZV_SEGMENT_MAX = 30;
  ZV_SEGMENT_DOUBLES = 10;
  ZV_SEGMENT_CODES = 3;
  ZV_POINT_COLUMNS = 300;
  ZV_COLUMNS_PER_DIVISION = 30;
  ZV_DIVISIONS_PER_PASS = 10;
  ZV_TIME_SCALE_COUNT = 18;
  ZV_AMPLITUDE_SCALE_COUNT = 15;
  ZV_SLOT_FILE_SIZE = 2964;
  { Seconds per division of the time scales; any other index reads as scale 0. }
  ZV_TIME_SCALE_SECONDS: array[0..ZV_TIME_SCALE_COUNT - 1] of Double = (0.2, 0.1, 0.05,
    0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001, 0.00005, 0.00002, 0.00001,
    5e-6, 2e-6, 1e-6, 5e-7);
  { Dpt[ZV_SEGMENT_DOUBLES * k + slot] of segment k. }
  ZV_SEG_A = 0;
  ZV_SEG_B = 1;
  ZV_SEG_E = 2; { e stands before c }
  ZV_SEG_C = 3;
  ZV_SEG_D = 4;
  ZV_SEG_F = 5;
  ZV_SEG_G = 6;
  ZV_SEG_H = 7;
  ZV_SEG_T1 = 8;
  ZV_SEG_T2 = 9;

  { Function codes of a segment (Dfnc, three per segment). }
  ZV_FNC_NONE = 0;
  ZV_FNC_EXP = 1;
  ZV_FNC_LN = 2;
  ZV_FNC_COS = 3;
  ZV_FNC_SIN = 4;
  ZV_FNC_ABS = 5;
  ZV_FNC_LOG10 = 6;
  ZV_FNC_LOG2 = 7;
  ZV_FNC_SQR = 8;
  ZV_FNC_SQRT = 9;

  { Control slots of TZonePar.Dfnc. }
  ZV_DFNC_POWER = 132;
  ZV_DFNC_SENSE = 133;
  ZV_DFNC_CYCLE = 134;
  ZV_DFNC_AMPLITUDE = 135;
  ZV_DFNC_TIME_SCALE = 136;
  ZV_DFNC_AMPLITUDE2 = 137;
  ZV_DFNC_KIND = 138;

  { CalCompo's call kinds. }
  ZV_CALL_STEP_PREVIOUS = 1;
  ZV_CALL_STEP = 2;
  ZV_CALL_CLEAR = 3;
  ZV_CALL_CLEAR_TOO = 4;
  ZV_CALL_STEP_FLAGGED = 5;
  ZV_CALL_FLAG = 6;
  ZV_FLAGS_SET = 4;

  { Operation records. }
  ZV_OPERATIONS_PER_SOURCE = 2;
  ZV_RESISTOR_CODE = $2E808424;
  ZV_ROLE_SOURCE = 0;
  ZV_ROLE_RESISTANCE = 2;
  ZV_COUNTER_LIMIT = 65535;

  ZV_LANGUAGE_ENGLISH = 9;
  ZV_LANGUAGE_FRENCH = 12;

  ZV_LIBRARY_NAME_UNITS = 17;
  ZV_OWN_LIBRARY_NAME = 'zorvanel.dll';
  ZV_NUMBER_TEXT_LIBRARY_NAME = 'bexlumar.dll';
  ZV_MANAGER_LIBRARY_NAME = 'wendralux.dll';

{ The component manager's switch for a source: parameter 30*j. }
function ZV_PARAM_MANAGER_SWITCH(J: Integer): Integer;

{ ---- Shared records (offsets as in zorvanel.h) ----------------------------------------- }

type
  TBorne = packed record
    X: UInt16;                    { +0 }
    Y: UInt16;                    { +2 }
    Host: array[0..6] of Byte;    { +4 }
    Last: Byte;                   { +11 }
  end;

  PAComposant = ^AComposant;
  PPAComposant = ^PAComposant; { the host's variable holding its component array }
  AComposant = packed record
    RComposant: UInt32;                     { +0 }
    RNumCompo: UInt16;                      { +4 }
    RTypCompo: array[0..9] of zv_char16;    { +6 }
    Pad26: array[0..1] of Byte;             { +26 }
    RX, RY: Int32;                          { +28 }
    BX, BY: UInt16;                         { +36 }
    PageCompo: UInt16;                      { +40 }
    Rien3: UInt16;                          { +42 }
    RangCompo: UInt16;                      { +44 }
    RotationA: Int16;                       { +46 }
    RInterdit: UInt16;                      { +48 }
    RNbBorn: UInt16;                        { +50 }
    RBorne: array[0..60] of TBorne;         { +52 }
    RBornS: array[0..4879] of Byte;         { +784 }
    Rien2: Int16;                           { +5664 }
    ADonne: array[0..645] of Byte;          { +5666 }
    ADonDll: array[0..319] of Byte;         { +6312 }
    RInvers: Int16;                         { +6632 }
    PosText: Byte;                          { +6634 }
    TempTag: Byte;                          { +6635 }
    Pad6636: array[0..3] of Byte;           { +6636 }
    RPtrCompo: UInt64;                      { +6640 }
    TypeEnvCtrl: Double;                    { +6648 }
    TypeRecCtrl: Double;                    { +6656 }
    LgPtr: UInt16;                          { +6664 }
    RLgPtr: UInt16;                         { +6666 }
    Pad6668: array[0..3] of Byte;           { +6668 }
    RPtr: UInt64;                           { +6672 the address of the TZonePar }
  end;

  PTabLibDll = ^TabLibDll;
  PPTabLibDll = ^PTabLibDll;
  TabLibDll = packed record
    Name: array[0..ZV_LIBRARY_NAME_UNITS - 1] of zv_char16; { +0 }
    Pad34: array[0..5] of Byte;             { +34 }
    Handle: NativeUInt;                     { +40 0 ends the table }
    Composant: UInt32;                      { +48 }
    Operat: UInt16;                         { +52 }
    RangCp: UInt16;                         { +54 }
    Divers: Byte;                           { +56 }
    Activate: Byte;                         { +57 }
    NbrMaxCompo: UInt16;                    { +58 }
    NbrCompo: UInt16;                       { +60 }
    Pad62: array[0..1] of Byte;             { +62 }
  end;

  PTZonePar = ^TZonePar;
  TZonePar = packed record
    Dpt: array[0..299] of Double;           { +0 }
    Ipt: Int32;                             { +2400 }
    Dfnc: array[0..138] of Int32;           { +2404 }
    Ifnc: Int32;                            { +2960 }
    Padding: array[0..3] of Byte;           { +2964 }
    ResInt: Double;                         { +2968 }
  end;

  PTVisualDescriptor = ^TVisualDescriptor;
  TVisualDescriptor = packed record
    VisFirst: Double;                       { +0 }
    VisSecond: Double;                      { +8 }
    VisColour: UInt32;                      { +16 }
    Pad20: array[0..3] of Byte;             { +20 }
    VisThird: Double;                       { +24 }
    VisKind: UInt16;                        { +32 }
    VisFlag1: Byte;                         { +34 }
    Pad35: Byte;                            { +35 }
    VisCaption: array[0..30] of zv_char16;  { +36 }
    VisFlag2: Byte;                         { +98 }
    Pad99: array[0..4] of Byte;             { +99 }
  end;

  { The written head of a 12-byte link. }
  TLinkHead = packed record
    Code: UInt32;                           { +0 }
    Operation: UInt16;                      { +4 }
    Terminal: Byte;                         { +6 }
    Host: Byte;                             { +7 }
  end;

  PAOperation = ^AOperation;
  PPAOperation = ^PAOperation;
  AOperation = packed record
    OCode: UInt32;                          { +0 }
    ORole: UInt16;                          { +4 }
    Host6: array[0..1] of Byte;             { +6 }
    OIndCompo: Int32;                       { +8 }
    OAux: UInt32;                           { +12 }
    ONumOp: UInt16;                         { +16 }
    ONbBorn: UInt16;                        { +18 }
    Host20: array[0..3] of Byte;            { +20 }
    OLink1: TLinkHead;                      { +24 }
    Host32: array[0..3] of Byte;            { +32 }
    OLink2: TLinkHead;                      { +36 }
    OBorn1: Int16;                          { +44 }
    OBorn2: Int16;                          { +46 }
    Host48: array[0..23] of Byte;           { +48 }
    OVal: array[0..9] of Double;            { +72 }
  end;

  PTResultOpera = ^TResultOpera;
  TResultOpera = packed record
    Resistance2: Double;                    { +0 }
    Zero8: Double;                          { +8 }
    Zero16: Double;                         { +16 }
    Zero24: Double;                         { +24 }
    Current: Double;                        { +32 }
    Zero40: Double;                         { +40 }
    Quadrature: Double;                     { +48 }
    Frequency: Double;                      { +56 }
    Zero64: UInt16;                         { +64 }
    Host66: array[0..5] of Byte;            { +66 }
    Zero72: UInt64;                         { +72 }
    MinusOne80: Int32;                      { +80 }
    Host84: array[0..3] of Byte;            { +84 }
    Zero88: UInt64;                         { +88 }
    MinusOne96: Int32;                      { +96 }
    Host100: array[0..3] of Byte;           { +100 }
  end;

  PDouble = ^Double;
  PPDouble = ^PDouble; { the host's variable holding a double array }
  PUInt16 = ^UInt16;
  PUInt64 = ^UInt64;

{$IF SizeOf(TBorne) <> 12} {$MESSAGE FATAL 'TBorne is 12 bytes'} {$IFEND}
{$IF SizeOf(AComposant) <> 6680} {$MESSAGE FATAL 'AComposant is 6680 bytes'} {$IFEND}
{$IF SizeOf(TabLibDll) <> 64} {$MESSAGE FATAL 'TabLibDll is 64 bytes'} {$IFEND}
{$IF SizeOf(TZonePar) <> ZV_ZONE_SIZE} {$MESSAGE FATAL 'TZonePar is 2976 bytes'} {$IFEND}
{$IF SizeOf(TVisualDescriptor) <> 104} {$MESSAGE FATAL 'TVisualDescriptor is 104 bytes'} {$IFEND}
{$IF SizeOf(TLinkHead) <> 8} {$MESSAGE FATAL 'TLinkHead is 8 bytes'} {$IFEND}
{$IF SizeOf(AOperation) <> 152} {$MESSAGE FATAL 'AOperation is 152 bytes'} {$IFEND}
{$IF SizeOf(TResultOpera) <> 104} {$MESSAGE FATAL 'TResultOpera is 104 bytes'} {$IFEND}

{ ---- The exports ------------------------------------------------------------------------
  Each type is the export of the same name in zorvanel.h, whose comment gives its rules;
  the tag line of each is repeated here. }

type
  { [any thread] [locks] [no messages] [no pump] [not re-entered] [call first] }
  TZvPElectro = procedure(AppWindow, HostWindow: TZvWindow; Language: UInt16;
    Libraries: PPTabLibDll); cdecl;
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] }
  TZvIdentity = procedure(Title: PByte; TitleCapacity: Int32; Author: PByte;
    AuthorCapacity: Int32; Version: PByte; VersionCapacity: Int32; WebAddress: PByte;
    WebAddressCapacity: Int32; ModuleName: PByte; ModuleNameCapacity: Int32); cdecl;
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] }
  TZvGetTypOp = function: UInt16; cdecl;
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] }
  TZvAreaCompo = function(Unused1, Unused2, Unused3, Unused4: NativeInt): Int32; cdecl;
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] }
  TZvRInCompo = function(Unused1, Unused2, Unused3, Unused4: NativeInt): Int32; cdecl;
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [after PElectro] }
{$IFDEF MSWINDOWS}
  { The record by value, as a Windows host declares it: the convention passes the
    address of the caller's copy. }
  TZvTypeCompoVisual = function(Compo: AComposant; Visual: PTVisualDescriptor;
    Parameters: PPDouble): Byte; cdecl;
{$ELSE}
  { The record by address: see the unit's comment. }
  TZvTypeCompoVisual = function(Compo: PAComposant; Visual: PTVisualDescriptor;
    Parameters: PPDouble): Byte; cdecl;
{$ENDIF}
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [any time] }
  TZvPointCompo = procedure(Compo: PAComposant); cdecl;
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [after PElectro] }
  TZvDonneCompo = procedure(Bitmap: PZvBitmap; Compo: PAComposant; WithTerminals: Byte); cdecl;
  { [any thread] [no lock] [no messages] [no pump] [not re-entered] [after PElectro] }
  TZvImagCompo = procedure(Unused1: NativeInt; Bitmap: PZvBitmap; Unused3: NativeInt); cdecl;
  { [any thread] [locks] [no messages] [no pump] [not re-entered] [after DonneCompo or ImagCompo] }
  TZvSupImage = procedure(Bitmap: PZvBitmap); cdecl;
  { [any thread] [locks] [no messages] [no pump] [not re-entered] [after PElectro] }
  TZvGetCompo = procedure(Dest: Pzv_char16; Capacity: Int32; Language: UInt16;
    Unused4: NativeInt); cdecl;
  { [any thread] [locks] [no messages] [no pump] [not re-entered] [after PElectro] }
  TZvCtlValCompo = procedure(Unused1, Unused2, Unused3: NativeInt; Language: UInt16); cdecl;
  { [window thread] [locks] [sends messages] [pumps messages] [re-entrant] [after PElectro] }
  TZvMakeCompo = function(AppWindow: TZvWindow; Index: UInt16; Components: PPAComposant;
    Libraries: PPTabLibDll; Parameters: PPDouble; Zone: PTZonePar; Language: UInt16): Byte; cdecl;
  { [window thread] [locks] [sends messages] [pumps messages] [re-entrant] [after validation] }
  TZvChangeCompo = function(AppWindow: TZvWindow; Index: UInt16; Unused3: NativeInt;
    Components: PPAComposant; Libraries: PPTabLibDll; Parameters: PPDouble;
    Language: UInt16): Byte; cdecl;
  { [any thread] [locks] [sends messages] [no pump] [re-entrant] [after validation] }
  TZvInfoCompo = procedure(Unused1: NativeInt; Index: UInt16; Unused3: NativeInt;
    Components: PPAComposant; Unused5: NativeInt; Parameters: PPDouble; Dest: Pzv_char16;
    Capacity: Int32; Language: UInt16); cdecl;
  { [any thread] [locks briefly] [no messages] [no pump] [not re-entered] [after PElectro] }
  TZvPrintCompo = function(Unused1: NativeInt; Dest: Pzv_char16; Capacity: Int32;
    Line: Int32; Language: UInt16; Unused6: NativeInt; PrintAux1: PUInt64; PrintAux2: PDouble;
    PrintEnd: PByte): Byte; cdecl;
  { [any thread] [locks] [no messages] [no pump] [not re-entered] [after validation] }
  TZvInitParCompo = function(Unused1: NativeInt; Index: UInt16; RecordIndex: PUInt16;
    Components: PPAComposant; Operations: PPAOperation; Unused6: NativeInt; Counter: PUInt16;
    Unused8, Unused9: NativeInt; Parameters: PDouble): Byte; cdecl;
  { [any thread] [locks] [no messages] [no pump] [not re-entered] [after InitParCompo] }
  TZvCalCompo = function(Kind: UInt16; Components: PPAComposant; Operations: PPAOperation;
    Language: UInt16; Libraries: PPTabLibDll; OperationIndex: Int32; NewValues,
    KeptValues: PPDouble; ValueCell: PDouble; PreviousValues: PPDouble; Entry: Int32;
    Unused12, Unused13: NativeInt; Time: Double; Unused15: NativeInt; Step: Double;
    Unused17, Unused18, Unused19, Unused20: NativeInt; Flags: PUInt16; Parameters: PPDouble;
    SamplingFactor: Int32): Byte; cdecl;
  { [any thread] [locks] [no messages] [pumps messages] [re-entrant] [after InitParCompo] }
  TZvCalOpera = function(Components: PPAComposant; Operations: PPAOperation; Unused3,
    Unused4, Unused5, Unused6: NativeInt; OperationIndex: Int32; Unused8: NativeInt;
    ResultRecord: PTResultOpera; Unused10: NativeInt; SamplingFactor: Int32; Time: Double;
    Unused13: NativeInt; Step: Double; Unused15: NativeInt; Parameters: PPDouble): Byte; cdecl;

  { Every export of a loaded module, looked up by name. }
  TZorvanelExports = record
    PElectro: TZvPElectro;
    Identity: TZvIdentity;
    GetTypOp: TZvGetTypOp;
    AreaCompo: TZvAreaCompo;
    RInCompo: TZvRInCompo;
    TypeCompoVisual: TZvTypeCompoVisual;
    PointCompo: TZvPointCompo;
    DonneCompo: TZvDonneCompo;
    ImagCompo: TZvImagCompo;
    SupImage: TZvSupImage;
    GetCompo: TZvGetCompo;
    CtlValCompo: TZvCtlValCompo;
    MakeCompo: TZvMakeCompo;
    ChangeCompo: TZvChangeCompo;
    InfoCompo: TZvInfoCompo;
    PrintCompo: TZvPrintCompo;
    InitParCompo: TZvInitParCompo;
    CalCompo: TZvCalCompo;
    CalOpera: TZvCalOpera;
  end;

{ The module's file name on this platform: 'Zorvanel.dll' or 'Zorvanel.so'. }
function ZvModuleFileName(const BaseName: string): string;
{ Loads a module by path; 0 when it cannot be loaded. }
function ZvLoadModule(const Path: string): TZvModule;
{ Looks every export up in Module; False (and the missing one named in Missing) when one
  is not there. }
function ZvLookUpExports(Module: TZvModule; out Api: TZorvanelExports;
  out Missing: string): Boolean;

{ ---- Host arrays ------------------------------------------------------------------------ }

{ A zeroed host array of Count elements of ElementSize bytes, the Int64 count in the 8
  bytes before the first element; returns the first element's address, which the host
  keeps in its variable and passes by that variable's address. }
function ZvNewArray(Count: Int64; ElementSize: NativeInt): Pointer;
procedure ZvFreeArray(First: Pointer);
{ Sets a library-table entry's name (ASCII) and handle. }
procedure ZvSetLibraryEntry(var Entry: TabLibDll; const Name: AnsiString; Handle: NativeUInt);

implementation

{$IFDEF FPC}
uses dynlibs;
{$ELSE}
uses Windows;
{$ENDIF}

function ZV_PARAM_MANAGER_SWITCH(J: Integer): Integer;
begin
  Result := 30 * J;
end;

function ZvModuleFileName(const BaseName: string): string;
begin
{$IFDEF MSWINDOWS}
  Result := BaseName + '.dll';
{$ELSE}
  Result := BaseName + '.so';
{$ENDIF}
end;

function ZvLoadModule(const Path: string): TZvModule;
begin
{$IFDEF FPC}
  Result := TZvModule(LoadLibrary(Path));
{$ELSE}
  Result := TZvModule(LoadLibrary(PChar(Path)));
{$ENDIF}
end;

function LookUp(Module: TZvModule; const Name: AnsiString; var Missing: string): Pointer;
begin
{$IFDEF FPC}
  Result := GetProcedureAddress(TLibHandle(Module), Name);
{$ELSE}
  Result := GetProcAddress(HMODULE(Module), PAnsiChar(Name));
{$ENDIF}
  if (Result = nil) and (Missing = '') then Missing := string(Name);
end;

function ZvLookUpExports(Module: TZvModule; out Api: TZorvanelExports;
  out Missing: string): Boolean;
begin
  Missing := '';
  @Api.PElectro := LookUp(Module, 'PElectro', Missing);
  @Api.Identity := LookUp(Module, 'Identity', Missing);
  @Api.GetTypOp := LookUp(Module, 'GetTypOp', Missing);
  @Api.AreaCompo := LookUp(Module, 'AreaCompo', Missing);
  @Api.RInCompo := LookUp(Module, 'RInCompo', Missing);
  @Api.TypeCompoVisual := LookUp(Module, 'TypeCompoVisual', Missing);
  @Api.PointCompo := LookUp(Module, 'PointCompo', Missing);
  @Api.DonneCompo := LookUp(Module, 'DonneCompo', Missing);
  @Api.ImagCompo := LookUp(Module, 'ImagCompo', Missing);
  @Api.SupImage := LookUp(Module, 'SupImage', Missing);
  @Api.GetCompo := LookUp(Module, 'GetCompo', Missing);
  @Api.CtlValCompo := LookUp(Module, 'CtlValCompo', Missing);
  @Api.MakeCompo := LookUp(Module, 'MakeCompo', Missing);
  @Api.ChangeCompo := LookUp(Module, 'ChangeCompo', Missing);
  @Api.InfoCompo := LookUp(Module, 'InfoCompo', Missing);
  @Api.PrintCompo := LookUp(Module, 'PrintCompo', Missing);
  @Api.InitParCompo := LookUp(Module, 'InitParCompo', Missing);
  @Api.CalCompo := LookUp(Module, 'CalCompo', Missing);
  @Api.CalOpera := LookUp(Module, 'CalOpera', Missing);
  Result := Missing = '';
end;

const
  { 16 bytes ahead keep the elements 16-byte aligned. }
  ArrayHeader = 16;

function ZvNewArray(Count: Int64; ElementSize: NativeInt): Pointer;
var
  Block: PByte;
begin
  GetMem(Block, ArrayHeader + Count * ElementSize);
  FillChar(Block^, ArrayHeader + Count * ElementSize, 0);
  PInt64(Block + ArrayHeader - SizeOf(Int64))^ := Count;
  Result := Block + ArrayHeader;
end;

procedure ZvFreeArray(First: Pointer);
begin
  if First <> nil then FreeMem(PByte(First) - ArrayHeader);
end;

procedure ZvSetLibraryEntry(var Entry: TabLibDll; const Name: AnsiString; Handle: NativeUInt);
var
  I: Integer;
begin
  FillChar(Entry.Name, SizeOf(Entry.Name), 0);
  for I := 1 to Length(Name) do
    if I <= ZV_LIBRARY_NAME_UNITS then Entry.Name[I - 1] := WideChar(Ord(Name[I]));
  Entry.Handle := Handle;
end;

end.
