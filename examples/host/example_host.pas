{ The C example host (example_host.c) in Free Pascal, using only the unit zorvanel.pas:
  loads the module, hands over (PElectro), places a source through the editor driven by
  a UI script (MakeCompo), prints the texts, simulates one pass and links the zone again
  as stored. It prints the same lines as the C host, so that the two can be compared.

    example_host_pas MODULE_DIR [SCRIPT] }
program example_host_pas;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}
{$POINTERMATH ON} { host arrays are indexed through the pointer to their first element }

uses
{$IFDEF MSWINDOWS}
  Windows,
{$ENDIF}
  zorvanel;

{$IFNDEF MSWINDOWS}
function setenv(Name, Value: PAnsiChar; Overwrite: LongInt): LongInt; cdecl; external 'c';
{$ENDIF}

var
  Api: TZorvanelExports;
  LentBuffer: array[0..ZV_LENT_BUFFER_UNITS - 1] of zv_char16;

{ ---- Texts ------------------------------------------------------------------------------ }

{ Writes UTF-16 as UTF-8 bytes, whatever the console's code page. }
procedure WriteText(const LabelText: AnsiString; Text: Pzv_char16);
var
  I: Integer;
  C: Cardinal;
begin
  if LabelText <> '' then Write(LabelText, ': ');
  I := 0;
  while Ord(Text[I]) <> 0 do
  begin
    C := Ord(Text[I]);
    if (C >= $D800) and (C < $DC00) and (Ord(Text[I + 1]) >= $DC00) and (Ord(Text[I + 1]) < $E000) then
    begin
      C := $10000 + ((C - $D800) shl 10) + Cardinal(Ord(Text[I + 1]) - $DC00);
      Inc(I);
    end
    else if (C >= $D800) and (C < $E000) then
      C := $FFFD;
    if C < $80 then
      Write(AnsiChar(C))
    else if C < $800 then
      Write(AnsiChar($C0 or (C shr 6)), AnsiChar($80 or (C and $3F)))
    else if C < $10000 then
      Write(AnsiChar($E0 or (C shr 12)), AnsiChar($80 or ((C shr 6) and $3F)),
        AnsiChar($80 or (C and $3F)))
    else
      Write(AnsiChar($F0 or (C shr 18)), AnsiChar($80 or ((C shr 12) and $3F)),
        AnsiChar($80 or ((C shr 6) and $3F)), AnsiChar($80 or (C and $3F)));
    Inc(I);
  end;
  Writeln;
end;

procedure WriteIdentity(const LabelText: AnsiString; const Buffer: array of Byte);
var
  I: Integer;
begin
  Write(LabelText, ': ');
  for I := 1 to Buffer[0] do Write(AnsiChar(Buffer[I]));
  Writeln;
end;

{ ---- The host window -------------------------------------------------------------------- }

function HostMessage(Message: UInt32; WParam: NativeUInt; LParam: NativeInt): NativeInt;
begin
  Result := 0;
  case Message of
    ZV_MSG_LEND_BUFFER:
      begin
        LentBuffer[0] := #0;
        Result := NativeInt(@LentBuffer[0]);
      end;
    ZV_MSG_SHOW_ERROR: WriteText('host error report', Pzv_char16(WParam));
    ZV_MSG_NOTICE:
      if LParam = ZV_NOTICE_AFTER_CLOSE then
        Writeln('notice: window closed')
      else
        Writeln('notice: before edit');
  end;
end;

{$IFDEF MSWINDOWS}
function WindowProcedure(Window: HWND; Message: UINT; WParam: WPARAM; LParam: LPARAM): LRESULT; stdcall;
begin
  if Message >= WM_USER then
    Result := HostMessage(Message, WParam, LParam)
  else
    Result := DefWindowProcW(Window, Message, WParam, LParam);
end;

{ A message-only window: it needs no desktop. }
function NewHostWindow: TZvWindow;
const
  HWND_MESSAGE = HWND(-3);
var
  WindowClass: WNDCLASSW;
begin
  FillChar(WindowClass, SizeOf(WindowClass), 0);
  WindowClass.lpfnWndProc := @WindowProcedure;
  WindowClass.hInstance := GetModuleHandleW(nil);
  WindowClass.lpszClassName := 'ZorvanelExampleHost';
  RegisterClassW(WindowClass);
  Result := TZvWindow(CreateWindowExW(0, 'ZorvanelExampleHost', 'host', 0, 0, 0, 0, 0,
    HWND_MESSAGE, 0, WindowClass.hInstance, nil));
end;
{$ELSE}
function SendToHost(Self: Pointer; Message: UInt32; WParam: NativeUInt; LParam: NativeInt): NativeInt; cdecl;
begin
  Result := HostMessage(Message, WParam, LParam);
end;

var
  PosixWindow: TZvPosixWindow;

{ Linux: the window handle is the address of a record that starts with its function. }
function NewHostWindow: TZvWindow;
begin
  PosixWindow.Send := SendToHost;
  Result := @PosixWindow;
end;
{$ENDIF}

{ ---- The host's records ----------------------------------------------------------------- }

var
  Libraries: PTabLibDll;
  Components: PAComposant;
  Operations: PAOperation;
  Parameters, NewValues, KeptValues, PreviousValues: PDouble;
  Zone: PTZonePar;

procedure NewCircuit(ZorvanelModule, BexlumarModule: TZvModule);
begin
  Libraries := ZvNewArray(3, SizeOf(TabLibDll));
  Components := ZvNewArray(1, SizeOf(AComposant));
  Operations := ZvNewArray(ZV_OPERATIONS_PER_SOURCE, SizeOf(AOperation));
  Parameters := ZvNewArray(ZV_PARAM_MIN_COUNT, SizeOf(Double));
  NewValues := ZvNewArray(1, SizeOf(Double));
  KeptValues := ZvNewArray(1, SizeOf(Double));
  PreviousValues := ZvNewArray(1, SizeOf(Double));
  GetMem(Zone, Api.AreaCompo(0, 0, 0, 0));
  FillChar(Zone^, Api.AreaCompo(0, 0, 0, 0), 0);
  ZvSetLibraryEntry(Libraries[0], ZV_OWN_LIBRARY_NAME, ZorvanelModule);
  ZvSetLibraryEntry(Libraries[1], ZV_NUMBER_TEXT_LIBRARY_NAME, BexlumarModule);
  Components[0].TypeEnvCtrl := ZV_FREQUENCY_NOT_SET;
  Parameters[ZV_PARAM_MODE] := 1.0; { time-domain mode: the waveform editor }
end;

procedure FreeCircuit;
begin
  ZvFreeArray(Libraries);
  ZvFreeArray(Components);
  ZvFreeArray(Operations);
  ZvFreeArray(Parameters);
  ZvFreeArray(NewValues);
  ZvFreeArray(KeptValues);
  ZvFreeArray(PreviousValues);
  FreeMem(Zone);
end;

{ ---- The steps -------------------------------------------------------------------------- }

procedure PrintTexts(Language: UInt16);
var
  Title, Author, Version, Web, Name: array[0..ZV_IDENTITY_CAPACITY] of Byte;
  Text: array[0..ZV_LENT_BUFFER_UNITS - 1] of zv_char16;
  Line: Int32;
  Aux1: UInt64;
  Aux2: Double;
  PrintEnd: Byte;
  Visual: TVisualDescriptor;
  Kind: Byte;
begin
  Api.Identity(@Title, ZV_IDENTITY_CAPACITY, @Author, ZV_IDENTITY_CAPACITY, @Version,
    ZV_IDENTITY_CAPACITY, @Web, ZV_IDENTITY_CAPACITY, @Name, ZV_IDENTITY_CAPACITY);
  WriteIdentity('module', Name);
  WriteIdentity('version', Version);
  Writeln('operation type: ', Api.GetTypOp());

  { Windows: the record by value, which the convention passes as the address of a copy;
    Linux: its address (see zorvanel.pas). }
  FillChar(Visual, SizeOf(Visual), 0);
{$IFDEF MSWINDOWS}
  Kind := Api.TypeCompoVisual(Components[0], @Visual, @Parameters);
{$ELSE}
  Kind := Api.TypeCompoVisual(@Components[0], @Visual, @Parameters);
{$ENDIF}
  Write('visual: ', Kind, ', caption ');
  WriteText('', @Visual.VisCaption);

  Api.GetCompo(@Text, ZV_LENT_BUFFER_UNITS, Language, 0);
  WriteText('name', @Text);
  Text[0] := #0;
  Api.InfoCompo(0, 0, 0, @Components, 0, @Parameters, @Text, ZV_LENT_BUFFER_UNITS, Language);
  WriteText('info', @Text);
  Line := 0;
  repeat
    Aux1 := 0;
    Aux2 := 0;
    PrintEnd := 0;
    Text[0] := #0;
    Api.PrintCompo(0, @Text, ZV_LENT_BUFFER_UNITS, Line, Language, 0, @Aux1, @Aux2, @PrintEnd);
    if PrintEnd = 0 then WriteText('print', @Text);
    Inc(Line);
  until PrintEnd <> 0;
end;

{ One pass of the waveform in 20 steps; both exports must give the same current. }
function SimulateOnePass(Language: UInt16): Boolean;
const
  Steps = 20;
var
  RecordIndex, Counter, Flags: UInt16;
  Scale, K: Integer;
  Dt, Pass, T, Cell: Double;
  Outcome: TResultOpera;
begin
  Result := False;
  RecordIndex := 0;
  Counter := 0;
  if Api.InitParCompo(0, 0, @RecordIndex, @Components, @Operations, 0, @Counter, 0, 0,
    Parameters) = 0 then
  begin
    Writeln(ErrOutput, 'example_host_pas: InitParCompo refused the source');
    Exit;
  end;
  Scale := Zone^.Dfnc[ZV_DFNC_TIME_SCALE];
  if (Scale >= 0) and (Scale < ZV_TIME_SCALE_COUNT) then
    Dt := ZV_TIME_SCALE_SECONDS[Scale]
  else
    Dt := ZV_TIME_SCALE_SECONDS[0];
  Pass := ZV_DIVISIONS_PER_PASS * Dt;
  Result := True;
  Writeln('resistance x 2 (ohm), then per step: time (us), current (uA)');
  for K := 0 to Steps do
  begin
    T := Pass * K / Steps;
    Cell := 0;
    Flags := 0;
    FillChar(Outcome, SizeOf(Outcome), 0);
    { The source is record 0 (ZV_ROLE_SOURCE); record 1 is its internal resistance. }
    Api.CalCompo(ZV_CALL_STEP, @Components, @Operations, Language, @Libraries, 0, @NewValues,
      @KeptValues, @Cell, @PreviousValues, 0, 0, 0, T, 0, Pass / Steps, 0, 0, 0, 0, @Flags,
      @Parameters, 1);
    Api.CalOpera(@Components, @Operations, 0, 0, 0, 0, 0, 0, @Outcome, 0, 1, T, 0,
      Pass / Steps, 0, @Parameters);
    { Round ties to even, as C's nearbyint. }
    if K = 0 then Writeln(Round(Outcome.Resistance2));
    Writeln(Round(T * 1e6), ' ', Round(Cell * 1e6));
    if (Cell <> Outcome.Current) or (Cell <> NewValues[0]) then Result := False;
  end;
  if not Result then
    Writeln(ErrOutput, 'example_host_pas: CalCompo and CalOpera gave different currents');
end;

{ The source's current at time T, from CalOpera. }
function CurrentAt(T: Double): Double;
var
  Outcome: TResultOpera;
begin
  FillChar(Outcome, SizeOf(Outcome), 0);
  Api.CalOpera(@Components, @Operations, 0, 0, 0, 0, 0, 0, @Outcome, 0, 1, T, 0, 1e-3, 0,
    @Parameters);
  Result := Outcome.Current;
end;

{ The circuit read back from a file: the zone's stored bytes copied into a new block of
  the host's and linked to a fresh component record, as a validation links it. }
function LinkStoredZone(Language: UInt16): Boolean;
const
  T = 0.5; { the triangle's peak, 1 A }
var
  Before, After: Double;
  Stored: array[0..ZV_ZONE_SIZE - 1] of Byte; { what the host wrote into its circuit file }
  Loaded: PTZonePar;
  Text: array[0..ZV_LENT_BUFFER_UNITS - 1] of zv_char16;
begin
  Before := CurrentAt(T);
  Move(Zone^, Stored, SizeOf(Stored));
  GetMem(Loaded, Api.AreaCompo(0, 0, 0, 0));
  FillChar(Loaded^, Api.AreaCompo(0, 0, 0, 0), 0);
  Move(Stored, Loaded^, SizeOf(Stored));
  FreeMem(Zone);
  Zone := Loaded;
  FillChar(Components[0], SizeOf(AComposant), 0);
  Components[0].TypeEnvCtrl := ZV_FREQUENCY_NOT_SET;
  Components[0].RPtr := UInt64(NativeUInt(Loaded));
  Components[0].RLgPtr := ZV_ZONE_SIZE;
  Components[0].RNbBorn := ZV_TERMINAL_COUNT;

  Text[0] := #0;
  Api.InfoCompo(0, 0, 0, @Components, 0, @Parameters, @Text, ZV_LENT_BUFFER_UNITS, Language);
  WriteText('stored zone, info', @Text);
  After := CurrentAt(T);
  Writeln('stored zone, current at ', Round(T * 1e6), ' us: ', Round(After * 1e6), ' uA');
  Result := After = Before;
  if not Result then
    Writeln(ErrOutput, 'example_host_pas: the stored zone gives another current');
end;

function Run(ZorvanelModule, BexlumarModule: TZvModule): Boolean;
const
  Language = ZV_LANGUAGE_ENGLISH;
var
  Window: TZvWindow;
  Symbol: TZvBitmap;
  Validated: Boolean;
begin
  NewCircuit(ZorvanelModule, BexlumarModule);
  Window := NewHostWindow;
  { First call: the application window owns the library's windows; messages go to the
    host window. A real host passes its main window as the first. }
  Api.PElectro(Window, Window, Language, @Libraries);

  Symbol := nil;
  Api.DonneCompo(@Symbol, @Components[0], 1);
  if Symbol <> nil then Api.SupImage(@Symbol);

  Validated := Api.MakeCompo(Window, 0, @Components, @Libraries, @Parameters, Zone, Language) <> 0;
  if Validated then Writeln('placed: validated') else Writeln('placed: not validated');
  Result := Validated and (Components[0].RPtr = UInt64(NativeUInt(Zone))) and
    (Components[0].RLgPtr = ZV_ZONE_SIZE);
  if Result then
  begin
    PrintTexts(Language);
    Result := SimulateOnePass(Language) and LinkStoredZone(Language);
  end;
  FreeCircuit;
end;

procedure UseScript(const Script: AnsiString);
begin
{$IFDEF MSWINDOWS}
  { Before the module is loaded: its C runtime reads the environment when it starts. }
  SetEnvironmentVariableA('ZORVANEL_UI_SCRIPT', PAnsiChar(Script));
{$ELSE}
  setenv('ZORVANEL_UI_SCRIPT', PAnsiChar(Script), 1);
{$ENDIF}
end;

var
  ZorvanelModule, BexlumarModule: TZvModule;
  Missing: string;
begin
  if (ParamCount < 1) or (ParamCount > 2) then
  begin
    Writeln(ErrOutput, 'usage: example_host_pas MODULE_DIR [SCRIPT]');
    Halt(2);
  end;
  if ParamCount = 2 then UseScript(ParamStr(2));
  ZorvanelModule := ZvLoadModule(ParamStr(1) + '/' + ZvModuleFileName('Zorvanel'));
  BexlumarModule := ZvLoadModule(ParamStr(1) + '/' + ZvModuleFileName('Bexlumar'));
  if (ZorvanelModule = 0) or (BexlumarModule = 0) or
    not ZvLookUpExports(ZorvanelModule, Api, Missing) then
  begin
    Writeln(ErrOutput, 'example_host_pas: cannot load Zorvanel and Bexlumar from ',
      ParamStr(1), ' ', Missing);
    Halt(1);
  end;
  if not Run(ZorvanelModule, BexlumarModule) then Halt(1);
end.
