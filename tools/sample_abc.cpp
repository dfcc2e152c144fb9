// The sample's ActionScript 3 part: an ABC file with an entry in every constant
// pool, a class with an interface, traits of every kind, metadata, a method with
// an optional parameter and parameter names, and a body whose code branches,
// switches, catches and names a property by a multiname of every form. The early form of the tag follows with an empty file.
#include "sample_parts.h"
#include "support/abc_bytes.h"

namespace corvanta::sample {

using test::AbcBytes;
using test::SwfBytes;

namespace {

AbcBytes Pools() {
  AbcBytes a;
  a.U30(3).S32(-5).S32(100000);  // integers
  a.U30(2).U30(4000000000u);     // unsigned integers
  a.U30(2).D64(0.1);             // doubles
  // Strings 1 to 16.
  a.U30(17);
  for (const char* s : {"", "demo", "Main", "app.display", "Sprite", "run", "x", "Vector", "int", "Event", "name",
                        "change", "IRun", "e", "Error", "a<b & \"c\""}) {
    a.StringInfo(s);
  }
  // Namespaces: the public one, app.display, a private one, a protected one.
  a.U30(5).U8(0x16).U30(1).U8(0x16).U30(4).U8(0x05).U30(2).U8(0x18).U30(3);
  // One namespace set: the public namespace and app.display.
  a.U30(2).U30(2).U30(1).U30(2);
  // Multinames 1 to 14.
  a.U30(15);
  a.U8(0x07).U30(1).U30(3);   // 1 Main
  a.U8(0x07).U30(2).U30(5);   // 2 app.display:Sprite
  a.U8(0x07).U30(1).U30(6);   // 3 run
  a.U8(0x07).U30(3).U30(7);   // 4 demo:x (private)
  a.U8(0x09).U30(9).U30(1);   // 5 int in the set
  a.U8(0x0F).U30(7);          // 6 runtime-qualified x
  a.U8(0x11);                 // 7 late-bound
  a.U8(0x1B).U30(1);          // 8 late-bound name in the set
  a.U8(0x0D).U30(1).U30(7);   // 9 @x
  a.U8(0x07).U30(1).U30(8);   // 10 Vector
  a.U8(0x1D).U30(10).U30(1).U30(5);  // 11 Vector.<int>
  a.U8(0x07).U30(1).U30(13);  // 12 IRun
  a.U8(0x07).U30(1).U30(15);  // 13 Error
  a.U8(0x07).U30(1).U30(14);  // 14 e
  return a;
}

// The method with every operand kind the sample shows: locals 0 to 2, one
// exception handler.
AbcBytes RunCode() {
  AbcBytes c;
  c.U8(0xD0).U8(0x30);                            // 0 getlocal0, 1 pushscope
  c.U8(0x24).U8(0xFB);                            // 2 pushbyte -5
  c.U8(0x25).U30(300);                            // 4 pushshort 300
  c.U8(0xA0);                                     // 7 add
  c.U8(0x2D).U30(1);                              // 8 pushint
  c.U8(0x2E).U30(1);                              // 10 pushuint
  c.U8(0x2F).U30(1);                              // 12 pushdouble
  c.U8(0x2C).U30(16);                             // 14 pushstring
  c.U8(0x31).U30(2);                              // 16 pushnamespace
  c.U8(0x29).U8(0x29).U8(0x29).U8(0x29).U8(0x29);  // 18..22 pop
  c.U8(0x1B).S24(11).U30(1).S24(16).S24(11);      // 23 lookupswitch: default 34, cases 39 and 34
  c.U8(0x02);                                     // 34 nop
  c.U8(0x10).S24(1);                              // 35 jump 40
  c.U8(0x47);                                     // 39 returnvoid
  c.U8(0x5D).U30(1).U8(0x4A).U30(1).U30(0);       // 40 findpropstrict Main, 42 constructprop Main 0
  c.U8(0x80).U30(11);                             // 45 coerce Vector.<int>
  c.U8(0x63).U30(2);                              // 47 setlocal 2
  c.U8(0x5A).U30(0).U8(0x29);                     // 49 newcatch 0, 51 pop
  c.U8(0x40).U30(2).U8(0x29);                     // 52 newfunction 2, 54 pop
  c.U8(0xEF).U8(1).U30(7).U8(1).U30(0);           // 55 debug x
  c.U8(0xF0).U30(12);                             // 60 debugline 12
  // A property by a name of each other form, each value popped.
  c.U8(0xD0).U8(0x66).U30(5).U8(0x29);                       // 62 getproperty int in the set
  c.U8(0xD0).U8(0x20).U8(0x66).U30(8).U8(0x29);              // 66 getproperty, name from the stack
  c.U8(0xD0).U8(0x31).U30(2).U8(0x66).U30(6).U8(0x29);       // 71 getproperty x, namespace from the stack
  c.U8(0xD0).U8(0x31).U30(2).U8(0x20).U8(0x66).U30(7).U8(0x29);  // 77 getproperty, both from the stack
  c.U8(0xD0).U8(0x66).U30(9).U8(0x29);                       // 84 getproperty @x
  c.U8(0x47);                                     // 88 returnvoid
  c.U8(0x65).U8(0).U8(0x48);                      // 89 handler: getscopeobject 0, 91 returnvalue
  return c;
}

AbcBytes SampleAbc() {
  AbcBytes a;
  a.Version().Append(Pools());
  // Methods: 0 script initializer, 1 class initializer, 2 run(x:int = -5), 3 constructor.
  a.U30(4);
  a.U30(0).U30(0).U30(0).U8(0);
  a.U30(0).U30(0).U30(0).U8(0);
  a.U30(1).U30(5).U30(5).U30(6).U8(0x88).U30(1).U30(1).U8(0x03).U30(7);
  a.U30(0).U30(0).U30(0).U8(0);
  // Metadata: [Event(name="change")].
  a.U30(1).U30(10).U30(1).U30(11).U30(12);
  // One class: the instance part (sealed, protected namespace, one interface).
  a.U30(1);
  a.U30(1).U30(2).U8(0x09).U30(4).U30(1).U30(12).U30(3);
  a.U30(2);
  a.U30(4).U8(0x40).U30(1).U30(5).U30(1).U8(0x03).U30(1).U30(0);  // slot x:int = -5, with metadata 0
  a.U30(3).U8(0x11).U30(1).U30(2);                                // final method run
  // The class part: a constant and a getter.
  a.U30(1).U30(2);
  a.U30(9).U8(0x06).U30(1).U30(0).U30(16).U8(0x01);  // const @x = "a<b..."
  a.U30(3).U8(0x02).U30(0).U30(2);                   // getter run
  // The script: the class and a function, then setter and override method traits.
  a.U30(1).U30(0).U30(4);
  a.U30(1).U8(0x04).U30(1).U30(0);
  a.U30(14).U8(0x05).U30(2).U30(2);
  a.U30(6).U8(0x03).U30(0).U30(2);
  a.U30(3).U8(0x21).U30(0).U30(2);
  // Bodies: the script initializer, and run with its handler and an activation slot.
  a.U30(2);
  a.U30(0).U30(1).U30(1).U30(0).U30(1).U30(3).U8(0xD0).U8(0x30).U8(0x47).U30(0).U30(0);
  const AbcBytes code = RunCode();
  a.U30(2).U30(6).U30(3).U30(0).U30(2).U30(static_cast<std::uint32_t>(code.size())).Append(code);
  a.U30(1).U30(40).U30(49).U30(89).U30(13).U30(14);
  a.U30(1).U30(4).U8(0x00).U30(1).U30(0).U30(0);
  return a;
}

}  // namespace

void AddAbcTags(SwfBytes& tags) {
  tags.Tag(82, test::DoAbcBody(SampleAbc(), "frame1", 1), true);
  tags.Tag(72, test::EarlyDoAbcBody(AbcBytes().Version().EmptyPools().NoMethodsToBodies()));
}

}  // namespace corvanta::sample
