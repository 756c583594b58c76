{ Prints the size of every shared record of zorvanel.pas and the offset of every field,
  one a line, as layout_dump.c does from zorvanel.h; the test compares the two. }
program layout_dump;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

uses zorvanel;

type
  PTBorne = ^TBorne;
  PTLinkHead = ^TLinkHead;

procedure Put(const Name: string; Value: NativeUInt);
begin
  Writeln(Name, ' ', Value);
end;

begin
  Put('TBorne', SizeOf(TBorne));
  Put('TBorne.X', NativeUInt(@PTBorne(nil)^.X));
  Put('TBorne.Y', NativeUInt(@PTBorne(nil)^.Y));
  Put('TBorne.Host', NativeUInt(@PTBorne(nil)^.Host));
  Put('TBorne.Last', NativeUInt(@PTBorne(nil)^.Last));
  Put('AComposant', SizeOf(AComposant));
  Put('AComposant.RComposant', NativeUInt(@PAComposant(nil)^.RComposant));
  Put('AComposant.RNumCompo', NativeUInt(@PAComposant(nil)^.RNumCompo));
  Put('AComposant.RTypCompo', NativeUInt(@PAComposant(nil)^.RTypCompo));
  Put('AComposant.RX', NativeUInt(@PAComposant(nil)^.RX));
  Put('AComposant.RY', NativeUInt(@PAComposant(nil)^.RY));
  Put('AComposant.BX', NativeUInt(@PAComposant(nil)^.BX));
  Put('AComposant.BY', NativeUInt(@PAComposant(nil)^.BY));
  Put('AComposant.PageCompo', NativeUInt(@PAComposant(nil)^.PageCompo));
  Put('AComposant.Rien3', NativeUInt(@PAComposant(nil)^.Rien3));
  Put('AComposant.RangCompo', NativeUInt(@PAComposant(nil)^.RangCompo));
  Put('AComposant.RotationA', NativeUInt(@PAComposant(nil)^.RotationA));
  Put('AComposant.RInterdit', NativeUInt(@PAComposant(nil)^.RInterdit));
  Put('AComposant.RNbBorn', NativeUInt(@PAComposant(nil)^.RNbBorn));
  Put('AComposant.RBorne', NativeUInt(@PAComposant(nil)^.RBorne));
  Put('AComposant.RBornS', NativeUInt(@PAComposant(nil)^.RBornS));
  Put('AComposant.Rien2', NativeUInt(@PAComposant(nil)^.Rien2));
  Put('AComposant.ADonne', NativeUInt(@PAComposant(nil)^.ADonne));
  Put('AComposant.ADonDll', NativeUInt(@PAComposant(nil)^.ADonDll));
  Put('AComposant.RInvers', NativeUInt(@PAComposant(nil)^.RInvers));
  Put('AComposant.PosText', NativeUInt(@PAComposant(nil)^.PosText));
  Put('AComposant.TempTag', NativeUInt(@PAComposant(nil)^.TempTag));
  Put('AComposant.RPtrCompo', NativeUInt(@PAComposant(nil)^.RPtrCompo));
  Put('AComposant.TypeEnvCtrl', NativeUInt(@PAComposant(nil)^.TypeEnvCtrl));
  Put('AComposant.TypeRecCtrl', NativeUInt(@PAComposant(nil)^.TypeRecCtrl));
  Put('AComposant.LgPtr', NativeUInt(@PAComposant(nil)^.LgPtr));
  Put('AComposant.RLgPtr', NativeUInt(@PAComposant(nil)^.RLgPtr));
  Put('AComposant.RPtr', NativeUInt(@PAComposant(nil)^.RPtr));
  Put('TabLibDll', SizeOf(TabLibDll));
  Put('TabLibDll.Name', NativeUInt(@PTabLibDll(nil)^.Name));
  Put('TabLibDll.Handle', NativeUInt(@PTabLibDll(nil)^.Handle));
  Put('TabLibDll.Composant', NativeUInt(@PTabLibDll(nil)^.Composant));
  Put('TabLibDll.Operat', NativeUInt(@PTabLibDll(nil)^.Operat));
  Put('TabLibDll.RangCp', NativeUInt(@PTabLibDll(nil)^.RangCp));
  Put('TabLibDll.Divers', NativeUInt(@PTabLibDll(nil)^.Divers));
  Put('TabLibDll.Activate', NativeUInt(@PTabLibDll(nil)^.Activate));
  Put('TabLibDll.NbrMaxCompo', NativeUInt(@PTabLibDll(nil)^.NbrMaxCompo));
  Put('TabLibDll.NbrCompo', NativeUInt(@PTabLibDll(nil)^.NbrCompo));
  Put('TZonePar', SizeOf(TZonePar));
  Put('TZonePar.Dpt', NativeUInt(@PTZonePar(nil)^.Dpt));
  Put('TZonePar.Ipt', NativeUInt(@PTZonePar(nil)^.Ipt));
  Put('TZonePar.Dfnc', NativeUInt(@PTZonePar(nil)^.Dfnc));
  Put('TZonePar.Ifnc', NativeUInt(@PTZonePar(nil)^.Ifnc));
  Put('TZonePar.Padding', NativeUInt(@PTZonePar(nil)^.Padding));
  Put('TZonePar.ResInt', NativeUInt(@PTZonePar(nil)^.ResInt));
  Put('TVisualDescriptor', SizeOf(TVisualDescriptor));
  Put('TVisualDescriptor.VisFirst', NativeUInt(@PTVisualDescriptor(nil)^.VisFirst));
  Put('TVisualDescriptor.VisSecond', NativeUInt(@PTVisualDescriptor(nil)^.VisSecond));
  Put('TVisualDescriptor.VisColour', NativeUInt(@PTVisualDescriptor(nil)^.VisColour));
  Put('TVisualDescriptor.VisThird', NativeUInt(@PTVisualDescriptor(nil)^.VisThird));
  Put('TVisualDescriptor.VisKind', NativeUInt(@PTVisualDescriptor(nil)^.VisKind));
  Put('TVisualDescriptor.VisFlag1', NativeUInt(@PTVisualDescriptor(nil)^.VisFlag1));
  Put('TVisualDescriptor.VisCaption', NativeUInt(@PTVisualDescriptor(nil)^.VisCaption));
  Put('TVisualDescriptor.VisFlag2', NativeUInt(@PTVisualDescriptor(nil)^.VisFlag2));
  Put('TLinkHead', SizeOf(TLinkHead));
  Put('TLinkHead.Code', NativeUInt(@PTLinkHead(nil)^.Code));
  Put('TLinkHead.Operation', NativeUInt(@PTLinkHead(nil)^.Operation));
  Put('TLinkHead.Terminal', NativeUInt(@PTLinkHead(nil)^.Terminal));
  Put('TLinkHead.Host', NativeUInt(@PTLinkHead(nil)^.Host));
  Put('AOperation', SizeOf(AOperation));
  Put('AOperation.OCode', NativeUInt(@PAOperation(nil)^.OCode));
  Put('AOperation.ORole', NativeUInt(@PAOperation(nil)^.ORole));
  Put('AOperation.Host6', NativeUInt(@PAOperation(nil)^.Host6));
  Put('AOperation.OIndCompo', NativeUInt(@PAOperation(nil)^.OIndCompo));
  Put('AOperation.OAux', NativeUInt(@PAOperation(nil)^.OAux));
  Put('AOperation.ONumOp', NativeUInt(@PAOperation(nil)^.ONumOp));
  Put('AOperation.ONbBorn', NativeUInt(@PAOperation(nil)^.ONbBorn));
  Put('AOperation.Host20', NativeUInt(@PAOperation(nil)^.Host20));
  Put('AOperation.OLink1', NativeUInt(@PAOperation(nil)^.OLink1));
  Put('AOperation.Host32', NativeUInt(@PAOperation(nil)^.Host32));
  Put('AOperation.OLink2', NativeUInt(@PAOperation(nil)^.OLink2));
  Put('AOperation.OBorn1', NativeUInt(@PAOperation(nil)^.OBorn1));
  Put('AOperation.OBorn2', NativeUInt(@PAOperation(nil)^.OBorn2));
  Put('AOperation.Host48', NativeUInt(@PAOperation(nil)^.Host48));
  Put('AOperation.OVal', NativeUInt(@PAOperation(nil)^.OVal));
  Put('TResultOpera', SizeOf(TResultOpera));
  Put('TResultOpera.Resistance2', NativeUInt(@PTResultOpera(nil)^.Resistance2));
  Put('TResultOpera.Zero8', NativeUInt(@PTResultOpera(nil)^.Zero8));
  Put('TResultOpera.Zero16', NativeUInt(@PTResultOpera(nil)^.Zero16));
  Put('TResultOpera.Zero24', NativeUInt(@PTResultOpera(nil)^.Zero24));
  Put('TResultOpera.Current', NativeUInt(@PTResultOpera(nil)^.Current));
  Put('TResultOpera.Zero40', NativeUInt(@PTResultOpera(nil)^.Zero40));
  Put('TResultOpera.Quadrature', NativeUInt(@PTResultOpera(nil)^.Quadrature));
  Put('TResultOpera.Frequency', NativeUInt(@PTResultOpera(nil)^.Frequency));
  Put('TResultOpera.Zero64', NativeUInt(@PTResultOpera(nil)^.Zero64));
  Put('TResultOpera.Host66', NativeUInt(@PTResultOpera(nil)^.Host66));
  Put('TResultOpera.Zero72', NativeUInt(@PTResultOpera(nil)^.Zero72));
  Put('TResultOpera.MinusOne80', NativeUInt(@PTResultOpera(nil)^.MinusOne80));
  Put('TResultOpera.Host84', NativeUInt(@PTResultOpera(nil)^.Host84));
  Put('TResultOpera.Zero88', NativeUInt(@PTResultOpera(nil)^.Zero88));
  Put('TResultOpera.MinusOne96', NativeUInt(@PTResultOpera(nil)^.MinusOne96));
  Put('TResultOpera.Host100', NativeUInt(@PTResultOpera(nil)^.Host100));
end.
