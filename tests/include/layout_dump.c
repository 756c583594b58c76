/* Prints the size of every shared record of zorvanel.h and the offset of every field, one
 * a line; layout_dump.pas prints the same from zorvanel.pas, and the test compares them. */
#include <stddef.h>
#include <stdio.h>

#include <zorvanel/zorvanel.h>

/* The record's name is turned into text as written, so the Pascal program has to print the same
   spelling. The cast makes the size match %u, since size_t can be wider than unsigned. */
#define SIZE(record) printf(#record " %u\n", (unsigned)sizeof(record))
/* Prints record and field joined by a dot, then the offset in bytes from the start of the record. */
#define FIELD(record, field) printf(#record "." #field " %u\n", (unsigned)offsetof(record, field))

/* The list is kept by hand: a field removed from or renamed in the header stops the build, but an
   added one goes unnoticed until it gets a line here and in the Pascal program. */
int main(void) {
  /* The size also covers padding behind the last field, which no field offset would show. */
  SIZE(TBorne);
  FIELD(TBorne, X);
  FIELD(TBorne, Y);
  FIELD(TBorne, Host);
  FIELD(TBorne, Last);
  SIZE(AComposant);
  FIELD(AComposant, RComposant);
  FIELD(AComposant, RNumCompo);
  FIELD(AComposant, RTypCompo);
  FIELD(AComposant, RX);
  FIELD(AComposant, RY);
  FIELD(AComposant, BX);
  FIELD(AComposant, BY);
  FIELD(AComposant, PageCompo);
  FIELD(AComposant, Rien3);
  FIELD(AComposant, RangCompo);
  FIELD(AComposant, RotationA);
  FIELD(AComposant, RInterdit);
  FIELD(AComposant, RNbBorn);
  FIELD(AComposant, RBorne);
  FIELD(AComposant, RBornS);
  FIELD(AComposant, Rien2);
  FIELD(AComposant, ADonne);
  FIELD(AComposant, ADonDll);
  FIELD(AComposant, RInvers);
  FIELD(AComposant, PosText);
  FIELD(AComposant, TempTag);
  FIELD(AComposant, RPtrCompo);
  FIELD(AComposant, TypeEnvCtrl);
  FIELD(AComposant, TypeRecCtrl);
  FIELD(AComposant, LgPtr);
  FIELD(AComposant, RLgPtr);
  /* The host keeps the zone's address in this field, so a shifted offset would make one side read
     other bytes as a pointer. */
  FIELD(AComposant, RPtr);
  SIZE(TabLibDll);
  FIELD(TabLibDll, Name);
  FIELD(TabLibDll, Handle);
  FIELD(TabLibDll, Composant);
  FIELD(TabLibDll, Operat);
  FIELD(TabLibDll, RangCp);
  FIELD(TabLibDll, Divers);
  FIELD(TabLibDll, Activate);
  FIELD(TabLibDll, NbrMaxCompo);
  FIELD(TabLibDll, NbrCompo);
  SIZE(TZonePar);
  /* An array prints only the offset of its first element; a different length shows in the offsets
     of the fields behind it or in the record's size. */
  FIELD(TZonePar, Dpt);
  FIELD(TZonePar, Ipt);
  FIELD(TZonePar, Dfnc);
  FIELD(TZonePar, Ifnc);
  FIELD(TZonePar, Padding);
  FIELD(TZonePar, ResInt);
  SIZE(TVisualDescriptor);
  FIELD(TVisualDescriptor, VisFirst);
  FIELD(TVisualDescriptor, VisSecond);
  FIELD(TVisualDescriptor, VisColour);
  FIELD(TVisualDescriptor, VisThird);
  FIELD(TVisualDescriptor, VisKind);
  FIELD(TVisualDescriptor, VisFlag1);
  FIELD(TVisualDescriptor, VisCaption);
  FIELD(TVisualDescriptor, VisFlag2);
  SIZE(TLinkHead);
  FIELD(TLinkHead, Code);
  FIELD(TLinkHead, Operation);
  FIELD(TLinkHead, Terminal);
  FIELD(TLinkHead, Host);
  SIZE(AOperation);
  FIELD(AOperation, OCode);
  FIELD(AOperation, ORole);
  FIELD(AOperation, Host6);
  FIELD(AOperation, OIndCompo);
  FIELD(AOperation, OAux);
  FIELD(AOperation, ONumOp);
  FIELD(AOperation, ONbBorn);
  FIELD(AOperation, Host20);
  FIELD(AOperation, OLink1);
  FIELD(AOperation, Host32);
  FIELD(AOperation, OLink2);
  FIELD(AOperation, OBorn1);
  FIELD(AOperation, OBorn2);
  FIELD(AOperation, Host48);
  FIELD(AOperation, OVal);
  SIZE(TResultOpera);
  FIELD(TResultOpera, Resistance2);
  FIELD(TResultOpera, Zero8);
  FIELD(TResultOpera, Zero16);
  FIELD(TResultOpera, Zero24);
  FIELD(TResultOpera, Current);
  FIELD(TResultOpera, Zero40);
  FIELD(TResultOpera, Quadrature);
  FIELD(TResultOpera, Frequency);
  FIELD(TResultOpera, Zero64);
  FIELD(TResultOpera, Host66);
  FIELD(TResultOpera, Zero72);
  FIELD(TResultOpera, MinusOne80);
  FIELD(TResultOpera, Host84);
  FIELD(TResultOpera, Zero88);
  FIELD(TResultOpera, MinusOne96);
  /* Nothing follows this field, so a change in its width can show only in the record's size. */
  FIELD(TResultOpera, Host100);
  return 0;
}
