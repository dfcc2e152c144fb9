/*
 * Feeds small hand-assembled ABC files through the converter and compares the Op elements of the
 * resulting XML with exact expected text. BodyFile wraps a string of instruction bytes in a
 * complete file, OpLines runs that file and cuts out the instruction lines, and SameText compares
 * them with lines built by hand. The opcode tables go through CodeOf, which puts a fixed prelude
 * before the instruction and a returnvoid after it, so the effect on both stacks shows as the
 * depths of the following line. The later tests write whole bodies, some with their own pools, to
 * cover name forms, text limits, control flow and damaged code.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "abc/abc_code.h"
#include "abc/abc_run.h"

namespace corvanta::test {
namespace {

// An ABC file whose one method body holds `code`: maxStack 20, four locals,
// scope depths 0 to 5, one exception handler (from 0 to 1, target 0). The pools
// hold the integer -7, the unsigned integer 9, the double 2.5, the strings "s" (2)
// and "x" (3), the namespace "s" (1), a namespace set {1}, and the multinames
// 1 s:x (QName), 2 x (RTQName, one runtime part), 3 RTQNameL (two parts) and
// 4 MultinameL (one part). There is one method and one class.
AbcBytes BodyFile(const AbcBytes& code, std::uint32_t maxStack = 20, std::uint32_t maxScope = 5,
                  const AbcBytes& exceptions = AbcBytes().U30(1).U30(0).U30(1).U30(0).U30(0).U30(0),
                  const AbcBytes* pools = nullptr) {
  // The sections are appended in the order the format reads them: version, constant pools,
  // methods, metadata, classes, scripts, bodies. Nothing in the bytes names a section, so a value
  // added or left out in one shifts the meaning of everything after it.
  AbcBytes a;
  a.Version();
  if (pools != nullptr) {
    // The caller's pools replace all seven counts and their entries at once: integers, unsigned
    // integers, doubles, strings, namespaces, namespace sets and multinames. A pool that is not
    // needed must still be there as a count of 0.
    a.Append(*pools);
  } else {
    // A pool's count is one more than the entries that follow, because index 0 is implied and has
    // no bytes. So U30(2) announces a single integer, -7, and it is reached as index 1.
    a.U30(2).S32(-7).U30(2).U30(9).U30(2).D64(2.5);
    // Count 4 means three strings, indices 1 to 3. The empty string takes index 1, which is why
    // "s" and "x" are 2 and 3 in every operand and expected stringIndex.
    a.U30(4).StringInfo("").StringInfo("s").StringInfo("x");
    // One namespace: kind 0x16, which the expected lines show as PackageNamespace, with string 2
    // as its name.
    a.U30(2).U8(0x16).U30(2);
    // One set, index 1. The second U30(1) is its member count and the third its only member,
    // namespace 1.
    a.U30(2).U30(1).U30(1);
    // Four multinames, each a kind byte and then only the fields that kind has: QName stores
    // namespace and name, RTQName a name alone, RTQNameL nothing, and MultinameL a set. The parts
    // a form does not store are taken from the operand stack when the instruction runs, which
    // RuntimeNamePartsArePopped relies on.
    a.U30(5).U8(0x07).U30(1).U30(3).U8(0x0F).U30(3).U8(0x11).U8(0x1B).U30(1);
  }
  // The single method makes index 0 valid for newfunction and callstatic, and index 1 the first
  // one outside the list, which the flow cases use to get an invalid mark.
  a.U30(1).U30(0).U30(0).U30(0).U8(0);                // method 0
  a.U30(0);                                           // metadata
  // The first U30(1) is the class count and the second the class's name, multiname 1. Pools passed
  // in by a caller should therefore define at least one multinames entry. Class 0 is what newclass
  // refers to.
  a.U30(1).U30(1).U30(0).U8(0).U30(0).U30(0).U30(0);  // class 0: instance part
  a.U30(0).U30(0);                                    // class part
  a.U30(0);                                           // scripts
  // The code's length is written from its real size, so the exception list is found right behind
  // it. The fixed 4 is the number of locals: registers 0 to 3 are valid, and getlocal 4 is
  // expected to be marked invalid. The U30(0) after it is the scope depth at the start, which is
  // why expected lines begin at scope 0.
  a.U30(1).U30(0).U30(maxStack).U30(4).U30(0).U30(maxScope).U30(static_cast<std::uint32_t>(code.size())).Append(code);
  // The exceptions argument must begin with its own count. For a body without handlers pass
  // U30(0), not an empty AbcBytes: otherwise the final 0, the body's trait count, would be taken
  // for the handler count and the trait count would be missing.
  a.Append(exceptions).U30(0);
  return a;
}

// The Op lines of the file's one body.
std::string OpLines(const AbcBytes& abc, bool wellFormed = false) {
  // The trailing blank in the search text keeps an element whose name merely begins with Op from
  // matching. The end is found by the Exceptions element, so the tests that pass no handlers also
  // depend on that element being written for an empty list.
  const std::string xml = RunAbcTag(82, DoAbcBody(abc), true, wellFormed).xml;
  const std::size_t begin = xml.find("<Op ");
  const std::size_t end = xml.find("<Exceptions");
  // Without both marks the result is empty, so the caller's comparison fails with a readable
  // difference. Going on with begin at npos would make substr throw instead.
  if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
  return xml.substr(begin, end - begin);
}

// Nine pushnull and a pushscope: the instruction under test starts at offset 10
// with eight values on the stack and a scope depth of 1.
constexpr int kPrelude = 10;

// The lines of `count` pushnull from the start of a body.
std::string PushNullLines(int count) {
  // A pushnull is one byte long and adds one value, so offset and depth are the same number on
  // each line: the third line has offset 2 and stack 2. The depth written is the one before the
  // instruction runs.
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "<Op offset=\"" + std::to_string(i) + "\" stack=\"" + std::to_string(i) +
             "\" scope=\"0\" opcode=\"pushnull\" />\r\n";
  }
  return lines;
}

// The text of the ten bytes CodeOf puts in front. The pushscope line still shows stack 9 and scope
// 0, since it takes its value only when it runs; the change to 8 and 1 appears on the line after
// it, the one Element writes.
std::string PreludeLines() {
  return PushNullLines(9) + "<Op offset=\"9\" stack=\"9\" scope=\"0\" opcode=\"pushscope\" />\r\n";
}

// One instruction with its expected line and its effect. The effect cannot be read from the
// instruction's own line, which shows depths before it runs, so stackAfter and scopeAfter are
// checked on the returnvoid that follows. Both are absolute depths and not differences: starting
// from 8, a row that takes two values and gives one has 7.
struct OpRow {
  std::vector<std::uint8_t> code;  // the instruction: opcode and operand bytes
  std::string text;                // the element after ` scope="1"`
  int stackAfter;                  // depth at the next instruction; -1: no path reaches it
  int scopeAfter = 1;
};

// The offset and both depths are fixed to the state the prelude leaves, so a change to the prelude
// must be made here, in CodeOf, in PreludeLines and in kPrelude together. The text passed in
// brings its own leading blank.
std::string Element(const std::string& text) { return "<Op offset=\"10\" stack=\"8\" scope=\"1\"" + text + "\r\n"; }

// Every opcode a version of the format defines, with its operands as the element
// writes them and its effect on the stacks.
const std::vector<OpRow>& OpcodeRows() {
  // Branch targets count from the end of the instruction: offset 0 at 10 with four bytes gives 14.
  // A lookupswitch counts from its own start, so 11 gives 21, and its case count is one less than
  // its cases, so 1 is followed by two offsets. For pushshort, 0x80 0x80 0x02 carries seven bits
  // per byte, 2 << 14 = 32768, written as signed 16-bit -32768. A callproperty with two arguments
  // takes them and the object and gives a result: 8 - 3 + 1 = 6. The list is built once and shared
  // by both tests that walk it.
  static const std::vector<OpRow> rows = {
      {{0x01}, R"( opcode="bkpt" />)", 8},
      {{0x02}, R"( opcode="nop" />)", 8},
      {{0x03}, R"( opcode="throw" />)", -1},
      {{0x04, 1}, R"( opcode="getsuper" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 8},
      {{0x05, 1}, R"( opcode="setsuper" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 6},
      {{0x06, 2}, R"( opcode="dxns" string="s" stringIndex="2" />)", 8},
      {{0x07}, R"( opcode="dxnslate" />)", 7},
      {{0x08, 1}, R"( opcode="kill" register="1" />)", 8},
      {{0x09}, R"( opcode="label" />)", 8},
      {{0x0C, 0, 0, 0}, R"( opcode="ifnlt" target="14" />)", 6},
      {{0x0D, 0, 0, 0}, R"( opcode="ifnle" target="14" />)", 6},
      {{0x0E, 0, 0, 0}, R"( opcode="ifngt" target="14" />)", 6},
      {{0x0F, 0, 0, 0}, R"( opcode="ifnge" target="14" />)", 6},
      {{0x10, 0, 0, 0}, R"( opcode="jump" target="14" />)", 8},
      {{0x11, 0, 0, 0}, R"( opcode="iftrue" target="14" />)", 7},
      {{0x12, 0, 0, 0}, R"( opcode="iffalse" target="14" />)", 7},
      {{0x13, 0, 0, 0}, R"( opcode="ifeq" target="14" />)", 6},
      {{0x14, 0, 0, 0}, R"( opcode="ifne" target="14" />)", 6},
      {{0x15, 0, 0, 0}, R"( opcode="iflt" target="14" />)", 6},
      {{0x16, 0, 0, 0}, R"( opcode="ifle" target="14" />)", 6},
      {{0x17, 0, 0, 0}, R"( opcode="ifgt" target="14" />)", 6},
      {{0x18, 0, 0, 0}, R"( opcode="ifge" target="14" />)", 6},
      {{0x19, 0, 0, 0}, R"( opcode="ifstricteq" target="14" />)", 6},
      {{0x1A, 0, 0, 0}, R"( opcode="ifstrictne" target="14" />)", 6},
      {{0x1B, 11, 0, 0, 1, 11, 0, 0, 11, 0, 0},
       " opcode=\"lookupswitch\" default=\"21\" caseCount=\"1\" >\r\n<SwitchCase target=\"21\" />\r\n"
       "<SwitchCase target=\"21\" />\r\n</Op >",
       7},
      {{0x1C}, R"( opcode="pushwith" />)", 7, 2},
      {{0x1D}, R"( opcode="popscope" />)", 8, 0},
      {{0x1E}, R"( opcode="nextname" />)", 7},
      {{0x1F}, R"( opcode="hasnext" />)", 7},
      {{0x20}, R"( opcode="pushnull" />)", 9},
      {{0x21}, R"( opcode="pushundefined" />)", 9},
      {{0x23}, R"( opcode="nextvalue" />)", 7},
      {{0x24, 0xFF}, R"( opcode="pushbyte" value="-1" />)", 9},
      {{0x25, 0x80, 0x80, 0x02}, R"( opcode="pushshort" value="-32768" />)", 9},
      {{0x26}, R"( opcode="pushtrue" />)", 9},
      {{0x27}, R"( opcode="pushfalse" />)", 9},
      {{0x28}, R"( opcode="pushnan" />)", 9},
      {{0x29}, R"( opcode="pop" />)", 7},
      {{0x2A}, R"( opcode="dup" />)", 9},
      {{0x2B}, R"( opcode="swap" />)", 8},
      {{0x2C, 2}, R"( opcode="pushstring" string="s" stringIndex="2" />)", 9},
      {{0x2D, 1}, R"( opcode="pushint" value="-7" valueIndex="1" />)", 9},
      {{0x2E, 1}, R"( opcode="pushuint" value="9" valueIndex="1" />)", 9},
      {{0x2F, 1}, R"( opcode="pushdouble" value="2.5" valueIndex="1" />)", 9},
      {{0x30}, R"( opcode="pushscope" />)", 7, 2},
      {{0x31, 1}, R"( opcode="pushnamespace" namespace="s" namespaceIndex="1" />)", 9},
      {{0x32, 1, 2}, R"( opcode="hasnext2" objectRegister="1" indexRegister="2" />)", 9},
      {{0x35}, R"( opcode="li8" />)", 8},
      {{0x36}, R"( opcode="li16" />)", 8},
      {{0x37}, R"( opcode="li32" />)", 8},
      {{0x38}, R"( opcode="lf32" />)", 8},
      {{0x39}, R"( opcode="lf64" />)", 8},
      {{0x3A}, R"( opcode="si8" />)", 6},
      {{0x3B}, R"( opcode="si16" />)", 6},
      {{0x3C}, R"( opcode="si32" />)", 6},
      {{0x3D}, R"( opcode="sf32" />)", 6},
      {{0x3E}, R"( opcode="sf64" />)", 6},
      {{0x40, 0}, R"( opcode="newfunction" method="0" />)", 9},
      {{0x41, 2}, R"( opcode="call" argCount="2" />)", 5},
      {{0x42, 2}, R"( opcode="construct" argCount="2" />)", 6},
      {{0x43, 3, 2}, R"( opcode="callmethod" dispId="3" argCount="2" />)", 6},
      {{0x44, 0, 2}, R"( opcode="callstatic" method="0" argCount="2" />)", 6},
      {{0x45, 1, 2}, R"( opcode="callsuper" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="2" />)", 6},
      {{0x46, 1, 2}, R"( opcode="callproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="2" />)", 6},
      {{0x47}, R"( opcode="returnvoid" />)", -1},
      {{0x48}, R"( opcode="returnvalue" />)", -1},
      {{0x49, 2}, R"( opcode="constructsuper" argCount="2" />)", 5},
      {{0x4A, 1, 2}, R"( opcode="constructprop" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="2" />)", 6},
      {{0x4C, 1, 2}, R"( opcode="callproplex" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="2" />)", 6},
      {{0x4E, 1, 2}, R"( opcode="callsupervoid" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="2" />)", 5},
      {{0x4F, 1, 2}, R"( opcode="callpropvoid" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="2" />)", 5},
      {{0x50}, R"( opcode="sxi1" />)", 8},
      {{0x51}, R"( opcode="sxi8" />)", 8},
      {{0x52}, R"( opcode="sxi16" />)", 8},
      {{0x53, 2}, R"( opcode="applytype" argCount="2" />)", 6},
      {{0x55, 2}, R"( opcode="newobject" argCount="2" />)", 5},
      {{0x56, 2}, R"( opcode="newarray" argCount="2" />)", 7},
      {{0x57}, R"( opcode="newactivation" />)", 9},
      {{0x58, 0}, R"( opcode="newclass" class="0" />)", 8},
      {{0x59, 1}, R"( opcode="getdescendants" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 8},
      {{0x5A, 0}, R"( opcode="newcatch" exception="0" />)", 9},
      {{0x5D, 1}, R"( opcode="findpropstrict" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 9},
      {{0x5E, 1}, R"( opcode="findproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 9},
      {{0x5F, 1}, R"( opcode="finddef" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 9},
      {{0x60, 1}, R"( opcode="getlex" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 9},
      {{0x61, 1}, R"( opcode="setproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 6},
      {{0x62, 3}, R"( opcode="getlocal" register="3" />)", 9},
      {{0x63, 3}, R"( opcode="setlocal" register="3" />)", 7},
      {{0x64}, R"( opcode="getglobalscope" />)", 9},
      {{0x65, 0}, R"( opcode="getscopeobject" index="0" />)", 9},
      {{0x66, 1}, R"( opcode="getproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 8},
      {{0x67, 1}, R"( opcode="getouterscope" index="1" />)", 9},
      {{0x68, 1}, R"( opcode="initproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 6},
      {{0x6A, 1}, R"( opcode="deleteproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 8},
      {{0x6C, 1}, R"( opcode="getslot" slot="1" />)", 8},
      {{0x6D, 1}, R"( opcode="setslot" slot="1" />)", 6},
      {{0x6E, 1}, R"( opcode="getglobalslot" slot="1" />)", 9},
      {{0x6F, 1}, R"( opcode="setglobalslot" slot="1" />)", 7},
      {{0x70}, R"( opcode="convert_s" />)", 8},
      {{0x71}, R"( opcode="esc_xelem" />)", 8},
      {{0x72}, R"( opcode="esc_xattr" />)", 8},
      {{0x73}, R"( opcode="convert_i" />)", 8},
      {{0x74}, R"( opcode="convert_u" />)", 8},
      {{0x75}, R"( opcode="convert_d" />)", 8},
      {{0x76}, R"( opcode="convert_b" />)", 8},
      {{0x77}, R"( opcode="convert_o" />)", 8},
      {{0x78}, R"( opcode="checkfilter" />)", 8},
      {{0x80, 1}, R"( opcode="coerce" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 8},
      {{0x81}, R"( opcode="coerce_b" />)", 8},
      {{0x82}, R"( opcode="coerce_a" />)", 8},
      {{0x83}, R"( opcode="coerce_i" />)", 8},
      {{0x84}, R"( opcode="coerce_d" />)", 8},
      {{0x85}, R"( opcode="coerce_s" />)", 8},
      {{0x86, 1}, R"( opcode="astype" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 8},
      {{0x87}, R"( opcode="astypelate" />)", 7},
      {{0x88}, R"( opcode="coerce_u" />)", 8},
      {{0x89}, R"( opcode="coerce_o" />)", 8},
      {{0x90}, R"( opcode="negate" />)", 8},
      {{0x91}, R"( opcode="increment" />)", 8},
      {{0x92, 1}, R"( opcode="inclocal" register="1" />)", 8},
      {{0x93}, R"( opcode="decrement" />)", 8},
      {{0x94, 1}, R"( opcode="declocal" register="1" />)", 8},
      {{0x95}, R"( opcode="typeof" />)", 8},
      {{0x96}, R"( opcode="not" />)", 8},
      {{0x97}, R"( opcode="bitnot" />)", 8},
      {{0xA0}, R"( opcode="add" />)", 7},
      {{0xA1}, R"( opcode="subtract" />)", 7},
      {{0xA2}, R"( opcode="multiply" />)", 7},
      {{0xA3}, R"( opcode="divide" />)", 7},
      {{0xA4}, R"( opcode="modulo" />)", 7},
      {{0xA5}, R"( opcode="lshift" />)", 7},
      {{0xA6}, R"( opcode="rshift" />)", 7},
      {{0xA7}, R"( opcode="urshift" />)", 7},
      {{0xA8}, R"( opcode="bitand" />)", 7},
      {{0xA9}, R"( opcode="bitor" />)", 7},
      {{0xAA}, R"( opcode="bitxor" />)", 7},
      {{0xAB}, R"( opcode="equals" />)", 7},
      {{0xAC}, R"( opcode="strictequals" />)", 7},
      {{0xAD}, R"( opcode="lessthan" />)", 7},
      {{0xAE}, R"( opcode="lessequals" />)", 7},
      {{0xAF}, R"( opcode="greaterthan" />)", 7},
      {{0xB0}, R"( opcode="greaterequals" />)", 7},
      {{0xB1}, R"( opcode="instanceof" />)", 7},
      {{0xB2, 1}, R"( opcode="istype" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)", 8},
      {{0xB3}, R"( opcode="istypelate" />)", 7},
      {{0xB4}, R"( opcode="in" />)", 7},
      {{0xC0}, R"( opcode="increment_i" />)", 8},
      {{0xC1}, R"( opcode="decrement_i" />)", 8},
      {{0xC2, 1}, R"( opcode="inclocal_i" register="1" />)", 8},
      {{0xC3, 1}, R"( opcode="declocal_i" register="1" />)", 8},
      {{0xC4}, R"( opcode="negate_i" />)", 8},
      {{0xC5}, R"( opcode="add_i" />)", 7},
      {{0xC6}, R"( opcode="subtract_i" />)", 7},
      {{0xC7}, R"( opcode="multiply_i" />)", 7},
      {{0xD0}, R"( opcode="getlocal0" />)", 9},
      {{0xD1}, R"( opcode="getlocal1" />)", 9},
      {{0xD2}, R"( opcode="getlocal2" />)", 9},
      {{0xD3}, R"( opcode="getlocal3" />)", 9},
      {{0xD4}, R"( opcode="setlocal0" />)", 7},
      {{0xD5}, R"( opcode="setlocal1" />)", 7},
      {{0xD6}, R"( opcode="setlocal2" />)", 7},
      {{0xD7}, R"( opcode="setlocal3" />)", 7},
      {{0xEF, 1, 2, 0, 5}, R"( opcode="debug" debugType="1" name="s" nameIndex="2" register="0" extra="5" />)", 8},
      {{0xF0, 7}, R"( opcode="debugline" line="7" />)", 8},
      {{0xF1, 2}, R"( opcode="debugfile" string="s" stringIndex="2" />)", 8},
      {{0xF2, 7}, R"( opcode="bkptline" line="7" />)", 8},
      {{0xF3}, R"( opcode="timestamp" />)", 8},
  };
  return rows;
}

AbcBytes CodeOf(const std::vector<std::uint8_t>& instruction) {
  AbcBytes code;
  // Nine values and not eight, because the pushscope after them takes one. Eight are enough for
  // every row to run without a stack error, and the scope depth of 1 lets popscope succeed.
  for (int i = 0; i < 9; ++i) code.U8(0x20);
  code.U8(0x30);
  code.bytes.insert(code.bytes.end(), instruction.begin(), instruction.end());
  // The closing returnvoid ends the path and is the line on which the effect is read. It also lies
  // exactly at the target of the rows that branch, so the taken branch and the fall-through meet
  // there with the same depth.
  return code.U8(0x47);
}

TEST(AbcCode, EveryOpcodeWithItsOperandsAndStackEffect) {
  // The whole body is compared, not just the line under test. A wrong operand length therefore
  // shows as a shifted or misread last line, and a wrong stack effect as wrong depths on it.
  for (const OpRow& row : OpcodeRows()) {
    SCOPED_TRACE(row.text);
    // The row's byte count gives the next offset: callproperty with its name and argument count is
    // three bytes, so returnvoid is expected at 13.
    const int next = kPrelude + static_cast<int>(row.code.size());
    std::string last = "<Op offset=\"" + std::to_string(next) + "\"";
    // After throw, returnvoid and returnvalue no path goes on to the next instruction. Its line is
    // still expected, but with the stack and scope attributes left out altogether, not written as
    // 0 or -1.
    if (row.stackAfter >= 0) {
      last += " stack=\"" + std::to_string(row.stackAfter) + "\" scope=\"" + std::to_string(row.scopeAfter) + "\"";
    }
    last += " opcode=\"returnvoid\" />\r\n";
    EXPECT_TRUE(SameText(OpLines(BodyFile(CodeOf(row.code))), PreludeLines() + Element(row.text) + last));
  }
}

// The table above is every opcode: the others are defined by no version, are
// written by their number, and the code after them is counted.
TEST(AbcCode, UndefinedOpcodesAreWrittenByNumberAndEndTheCode) {
  // Collects the first byte of each row, so the table itself decides which opcodes count as
  // defined. No second list has to be kept in step.
  std::set<std::uint8_t> listed;
  for (const OpRow& row : OpcodeRows()) listed.insert(row.code[0]);
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    const auto opcode = static_cast<std::uint8_t>(code);
    SCOPED_TRACE(code);
    // Checked in both directions: an opcode the converter names but the table lacks fails here,
    // and so does a row whose opcode has no name. Adding an opcode to the converter therefore
    // means adding a row.
    EXPECT_EQ(FindAbcOpcode(opcode).name.empty(), listed.count(opcode) == 0);
    if (listed.count(opcode) != 0) continue;
    // The length of an unknown instruction is unknown, so nothing after it can be decoded. Two
    // bytes follow the opcode, the 0x02 given here and CodeOf's returnvoid, hence undecodedBytes 2
    // and no further line. The number is decimal: 0x0A appears as opcode "10".
    EXPECT_EQ(OpLines(BodyFile(CodeOf({opcode, 0x02}))),
              PreludeLines() + Element(" opcode=\"" + std::to_string(code) + "\" undecodedBytes=\"2\" />"));
  }
}

// Multinames with runtime parts take them from the stack as well.
TEST(AbcCode, RuntimeNamePartsArePopped) {
  // Runtime parts come on top of what the opcode itself takes. With eight values, getproperty
  // takes the object and one part for RTQName and gives a result, 8 - 2 + 1 = 7; with the two
  // parts of RTQNameL it ends at 6. The setproperty row takes value, object and name, leaving 5.
  // The callproperty row takes one argument, the object and two parts, then gives a result: 8 - 4
  // + 1 = 5.
  const OpRow rows[] = {
      {{0x66, 2}, R"( opcode="getproperty" multiname="x" multinameIndex="2" multinameKind="RTQName" />)", 7},
      {{0x66, 3}, R"( opcode="getproperty" multiname="" multinameIndex="3" multinameKind="RTQNameL" />)", 6},
      {{0x61, 4}, R"( opcode="setproperty" multiname="" multinameIndex="4" multinameKind="MultinameL" namespaceSet="PackageNamespace:s" />)", 5},
      {{0x46, 3, 1}, R"( opcode="callproperty" multiname="" multinameIndex="3" multinameKind="RTQNameL" argCount="1" />)", 5},
  };
  for (const OpRow& row : rows) {
    SCOPED_TRACE(row.text);
    // Each of these rows falls through with the scope untouched, so the last line has both depths,
    // with scope fixed at 1.
    const std::string next = std::to_string(kPrelude + static_cast<int>(row.code.size()));
    EXPECT_TRUE(SameText(OpLines(BodyFile(CodeOf(row.code))),
                         PreludeLines() + Element(row.text) + "<Op offset=\"" + next + "\" stack=\"" +
                             std::to_string(row.stackAfter) + "\" scope=\"1\" opcode=\"returnvoid\" />\r\n"));
  }
}

// One body with an instruction of every operand layout, one after another.
TEST(AbcCode, BodyWithEveryOperandKind) {
  AbcBytes code;
  // Seven pushes, one for each kind of constant, bring the depth from 0 to 7, so the instructions
  // after them have values to take. There is no prelude here and the scope depth stays 0 to the
  // end.
  code.Raw({0x24, 0xFF, 0x25, 0x05, 0x2D, 0x01, 0x2E, 0x01, 0x2F, 0x01, 0x2C, 0x02, 0x31, 0x01});
  // From depth 7: getproperty leaves it, callproperty with two arguments goes to 5, newfunction to
  // 6, callstatic and callmethod with one argument each go to 5 and 4, and newclass swaps its base
  // for the class. All the indices used exist in BodyFile's default pools and lists, so no line
  // carries an invalid mark.
  code.Raw({0x66, 0x01, 0x46, 0x01, 0x02, 0x40, 0x00, 0x44, 0x00, 0x01, 0x43, 0x03, 0x01, 0x58, 0x00});
  // The newcatch names handler 0, which exists only because the default exception list is used.
  // The sequence goes 4, 5, 4, 3, 4, 4, 5 and ends at 6.
  code.Raw({0x5A, 0x00, 0x56, 0x02, 0x63, 0x01, 0x32, 0x01, 0x02, 0x6C, 0x01, 0x65, 0x00, 0x67, 0x01});
  // The iftrue at 44 has offset 0, so its target is the next instruction, 48. Both ways arrive
  // there with depth 5.
  code.U8(0x11).S24(0).Raw({0xEF, 0x01, 0x02, 0x00, 0x05, 0xF0, 0x07});
  // The switch starts at 55 and is eight bytes long: opcode, default offset, a count in one byte
  // and one case offset. Since its offsets count from its own start, 8 leads to 63, the
  // returnvoid. The stored count 0 still means one SwitchCase line.
  code.U8(0x1B).S24(8).U30(0).S24(8).U8(0x47);
  // Inserting or resizing an instruction above moves the offset of each later line and may change
  // its depth, so the expected lines after that point have to be worked out again.
  EXPECT_TRUE(SameText(OpLines(BodyFile(code)), Lines({
      R"(<Op offset="0" stack="0" scope="0" opcode="pushbyte" value="-1" />)",
      R"(<Op offset="2" stack="1" scope="0" opcode="pushshort" value="5" />)",
      R"(<Op offset="4" stack="2" scope="0" opcode="pushint" value="-7" valueIndex="1" />)",
      R"(<Op offset="6" stack="3" scope="0" opcode="pushuint" value="9" valueIndex="1" />)",
      R"(<Op offset="8" stack="4" scope="0" opcode="pushdouble" value="2.5" valueIndex="1" />)",
      R"(<Op offset="10" stack="5" scope="0" opcode="pushstring" string="s" stringIndex="2" />)",
      R"(<Op offset="12" stack="6" scope="0" opcode="pushnamespace" namespace="s" namespaceIndex="1" />)",
      R"(<Op offset="14" stack="7" scope="0" opcode="getproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)",
      R"(<Op offset="16" stack="7" scope="0" opcode="callproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="2" />)",
      R"(<Op offset="19" stack="5" scope="0" opcode="newfunction" method="0" />)",
      R"(<Op offset="21" stack="6" scope="0" opcode="callstatic" method="0" argCount="1" />)",
      R"(<Op offset="24" stack="5" scope="0" opcode="callmethod" dispId="3" argCount="1" />)",
      R"(<Op offset="27" stack="4" scope="0" opcode="newclass" class="0" />)",
      R"(<Op offset="29" stack="4" scope="0" opcode="newcatch" exception="0" />)",
      R"(<Op offset="31" stack="5" scope="0" opcode="newarray" argCount="2" />)",
      R"(<Op offset="33" stack="4" scope="0" opcode="setlocal" register="1" />)",
      R"(<Op offset="35" stack="3" scope="0" opcode="hasnext2" objectRegister="1" indexRegister="2" />)",
      R"(<Op offset="38" stack="4" scope="0" opcode="getslot" slot="1" />)",
      R"(<Op offset="40" stack="4" scope="0" opcode="getscopeobject" index="0" />)",
      R"(<Op offset="42" stack="5" scope="0" opcode="getouterscope" index="1" />)",
      R"(<Op offset="44" stack="6" scope="0" opcode="iftrue" target="48" />)",
      R"(<Op offset="48" stack="5" scope="0" opcode="debug" debugType="1" name="s" nameIndex="2" register="0" extra="5" />)",
      R"(<Op offset="53" stack="5" scope="0" opcode="debugline" line="7" />)",
      R"(<Op offset="55" stack="5" scope="0" opcode="lookupswitch" default="63" caseCount="0" >)",
      R"(<SwitchCase target="63" />)",
      R"(</Op >)",
      R"(<Op offset="63" stack="4" scope="0" opcode="returnvoid" />)",
  })));
}

// Strings "app", "x" and a"b<; namespaces 1 app (package), 2 private "", 3 a
// kind no version defines, named "x", 4 a"b<; sets 1 {1, 2, 0, 99,
// 3} (99 outside the pool) and 2 {}; multinames 1 to 12, one of each form: with
// the namespace it names, the set it is looked up in, or the kind alone.
AbcBytes FormPools() {
  AbcBytes a;
  // The integer, unsigned and double pools are empty; only the names matter here.
  a.U30(0).U30(0).U30(0);
  a.U30(4).StringInfo("app").StringInfo("x").StringInfo("a\"b<");
  // Four namespaces in kind and name pairs. The second has name index 0, which is expected to come
  // out as an empty name, and kind 0x42 of the third is expected as its decimal number, 66.
  a.U30(5).U8(0x16).U30(1).U8(0x05).U30(0).U8(0x42).U30(2).U8(0x08).U30(3);
  // Two sets. In the first, member 0 is expected as "*", 99 leaves no trace in the text and 3
  // gives "66:x", so five members make four entries. The second set has no members and is expected
  // as an empty namespaceSet attribute, unlike a set index outside the pool, which gives no
  // attribute at all.
  a.U30(3).U30(5).U30(1).U30(2).U30(0).U30(99).U30(3).U30(0);
  a.U30(13);
  a.U8(0x07).U30(1).U30(2);         // 1 QName app:x
  a.U8(0x0D).U30(0).U30(2);         // 2 QNameA, any namespace
  // The bad namespace index does not make the operand invalid: the name is expected as plain "x"
  // with the kind QName and without the namespace attributes.
  a.U8(0x07).U30(9).U30(2);         // 3 QName, namespace outside the pool
  a.U8(0x0F).U30(2);                // 4 RTQName x
  a.U8(0x12);                       // 5 RTQNameLA
  // The fields come in the reverse order of a QName's: first the name, string 2, then the set, 1.
  a.U8(0x09).U30(2).U30(1);         // 6 Multiname x in set 1
  a.U8(0x1C).U30(2);                // 7 MultinameLA in the empty set
  a.U8(0x1B).U30(9);                // 8 MultinameL, set outside the pool
  // The base name, a count of one type argument and that argument. Both refer to multiname 1, so
  // the text repeats app:x inside the brackets.
  a.U8(0x1D).U30(1).U30(1).U30(1);  // 9 TypeName app:x.<app:x>
  a.U8(0x07).U30(3).U30(2);         // 10 QName in the namespace of kind 0x42
  a.U8(0x07).U30(2).U30(2);         // 11 QName, private namespace
  a.U8(0x07).U30(4).U30(2);         // 12 QName in a"b<
  return a;
}

// Four pushnull, then findpropstrict of each of the twelve names.
AbcBytes FindEachName() {
  // The four values lie below the runtime parts that some names take. Each findpropstrict adds one
  // value and first removes the parts its name needs, so the depth rises by one for name 1, stays
  // at 7 across name 4 with its one part, and falls from 7 to 6 across name 5 with two.
  AbcBytes code;
  code.Raw({0x20, 0x20, 0x20, 0x20});
  // Each instruction is two bytes, because a U30 below 128 fits in one. Name n is therefore at
  // offset 4 + 2 * (n - 1): name 12 at 26.
  for (std::uint8_t name = 1; name <= 12; ++name) code.U8(0x5D).U30(name);
  return code.U8(0x47);
}

TEST(AbcCode, MultinameOperandsNameTheirFormAndNamespace) {
  const AbcBytes pools = FormPools();
  // The last argument of OpLines is left at false, so the quote and the angle bracket of name 12
  // are expected as they are in the pool; the second half of the test repeats that name with
  // escaping on.
  const std::string lines = OpLines(BodyFile(FindEachName(), 20, 5, AbcBytes().U30(0), &pools));
  // A leading "@" marks the attribute forms. Name 11 shows that an empty namespace name adds no
  // "x:" style prefix, while namespaceKind and an empty namespaceName are still written, which
  // tells it apart from name 3, where the namespace could not be found.
  EXPECT_TRUE(SameText(lines, PushNullLines(4) + Lines({
      R"(<Op offset="4" stack="4" scope="0" opcode="findpropstrict" multiname="app:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="app" />)",
      R"(<Op offset="6" stack="5" scope="0" opcode="findpropstrict" multiname="@*:x" multinameIndex="2" multinameKind="QNameA" namespaceName="*" />)",
      R"(<Op offset="8" stack="6" scope="0" opcode="findpropstrict" multiname="x" multinameIndex="3" multinameKind="QName" />)",
      R"(<Op offset="10" stack="7" scope="0" opcode="findpropstrict" multiname="x" multinameIndex="4" multinameKind="RTQName" />)",
      R"(<Op offset="12" stack="7" scope="0" opcode="findpropstrict" multiname="@" multinameIndex="5" multinameKind="RTQNameLA" />)",
      R"(<Op offset="14" stack="6" scope="0" opcode="findpropstrict" multiname="x" multinameIndex="6" multinameKind="Multiname" namespaceSet="PackageNamespace:app PrivateNs: * 66:x" />)",
      R"(<Op offset="16" stack="7" scope="0" opcode="findpropstrict" multiname="@" multinameIndex="7" multinameKind="MultinameLA" namespaceSet="" />)",
      R"(<Op offset="18" stack="7" scope="0" opcode="findpropstrict" multiname="" multinameIndex="8" multinameKind="MultinameL" />)",
      R"(<Op offset="20" stack="7" scope="0" opcode="findpropstrict" multiname="app:x.<app:x>" multinameIndex="9" multinameKind="TypeName" />)",
      R"(<Op offset="22" stack="8" scope="0" opcode="findpropstrict" multiname="x:x" multinameIndex="10" multinameKind="QName" namespaceKind="66" namespaceName="x" />)",
      R"(<Op offset="24" stack="9" scope="0" opcode="findpropstrict" multiname="x" multinameIndex="11" multinameKind="QName" namespaceKind="PrivateNs" namespaceName="" />)",
      R"(<Op offset="26" stack="10" scope="0" opcode="findpropstrict" multiname="a"b<:x" multinameIndex="12" multinameKind="QName" namespaceKind="Namespace" namespaceName="a"b<" />)",
      R"(<Op offset="28" stack="11" scope="0" opcode="returnvoid" />)",
  })));
  // Escaped in well-formed mode as every pool text is; kept forms are written
  // again as at their first use.
  AbcBytes twice = AbcBytes().U8(0x5D).U30(12).U8(0x5D).U30(6).U8(0x5D).U30(12).U8(0x5D).U30(6).U8(0x47);
  // Names 12 and 6 alternate, so each is used again after a different one. The repeated lines must
  // agree in the operand's text but keep their own offset and depth, 0 and 2 at first use, 4 and 6
  // in offset the second time.
  EXPECT_TRUE(SameText(OpLines(BodyFile(twice, 20, 5, AbcBytes().U30(0), &pools), true), Lines({
      R"(<Op offset="0" stack="0" scope="0" opcode="findpropstrict" multiname="a&quot;b&lt;:x" multinameIndex="12" multinameKind="QName" namespaceKind="Namespace" namespaceName="a&quot;b&lt;" />)",
      R"(<Op offset="2" stack="1" scope="0" opcode="findpropstrict" multiname="x" multinameIndex="6" multinameKind="Multiname" namespaceSet="PackageNamespace:app PrivateNs: * 66:x" />)",
      R"(<Op offset="4" stack="2" scope="0" opcode="findpropstrict" multiname="a&quot;b&lt;:x" multinameIndex="12" multinameKind="QName" namespaceKind="Namespace" namespaceName="a&quot;b&lt;" />)",
      R"(<Op offset="6" stack="3" scope="0" opcode="findpropstrict" multiname="x" multinameIndex="6" multinameKind="Multiname" namespaceSet="PackageNamespace:app PrivateNs: * 66:x" />)",
      R"(<Op offset="8" stack="4" scope="0" opcode="returnvoid" />)",
  })));
}

// A set's text stops at 1024 bytes, as a reference's does; no more members are
// looked at than it could show.
TEST(AbcCode, LongNamespaceSetsAreCut) {
  // A long name lets a few members reach the limit, and makes the cut fall inside a member instead
  // of between two.
  const std::string name(100, 'n');
  // Builds a file whose only multiname, "x", is looked up in the given set. The argument is the
  // set's raw form, its member count followed by the members; namespace 1 is the only one that
  // exists.
  const auto setFile = [&name](const AbcBytes& set) {
    AbcBytes pools;
    pools.U30(0).U30(0).U30(0);
    pools.U30(3).StringInfo(name).StringInfo("x");
    pools.U30(2).U8(0x16).U30(1);
    pools.U30(2).Append(set);
    pools.U30(2).U8(0x09).U30(2).U30(1);
    return BodyFile(AbcBytes().U8(0x5D).U30(1).U8(0x47), 20, 5, AbcBytes().U30(0), &pools);
  };
  const std::string member = "PackageNamespace:" + name;  // 117 bytes
  std::string nine;
  for (int i = 0; i < 8; ++i) nine += member + " ";
  // Eight members with a blank after each are 8 * 118 = 944 bytes, which leaves 80 of the ninth:
  // its 17 bytes of kind and colon and 63 of the name.
  nine += member.substr(0, 1024 - nine.size());
  AbcBytes many;
  // Twenty members would need 20 * 117 + 19 = 2359 bytes, well past the limit.
  many.U30(20);
  for (int i = 0; i < 20; ++i) many.U30(1);
  AbcBytes unseen;  // 1100 members outside the pool, then one inside
  unseen.U30(1101);
  // Index 7 is outside the pool and adds no text, so the limit on bytes alone would not stop the
  // walk. Only a limit on the members looked at does.
  for (int i = 0; i < 1100; ++i) unseen.U30(7);
  unseen.U30(1);
  const std::string head = R"(<Op offset="0" stack="0" scope="0" opcode="findpropstrict" multiname="x" multinameIndex="1" multinameKind="Multiname" namespaceSet=")";
  // The three dots are added after the 1024 bytes, not counted within them. The returnvoid line
  // checks that the cut concerns only the text and the code goes on normally.
  EXPECT_TRUE(SameText(OpLines(setFile(many)), Lines({head + nine + R"(..." />)",
                                                     R"(<Op offset="2" stack="1" scope="0" opcode="returnvoid" />)"})));
  // The one member that could be shown is the last of 1101 and is not reached, so the text is
  // nothing but the dots that say something was left out. Raising the number of members looked at
  // to 1101 or more would change this expected line.
  EXPECT_TRUE(SameText(OpLines(setFile(unseen)), Lines({head + R"(..." />)",
                                                       R"(<Op offset="2" stack="1" scope="0" opcode="returnvoid" />)"})));
}

// A complete file and the Op lines expected from it. Holding the file and not just the code lets a
// case choose its own stack and scope limits and handlers.
struct FlowCase {
  const char* name;
  AbcBytes abc;
  std::string lines;
};

// An instruction that breaks a limit keeps its own depths and gets the mark, but passes none on;
// those after it are still decoded and written, without depths unless another path reaches them.
TEST(AbcCode, DepthsFollowEveryPathAndBadDepthsAreMarked) {
  // In the loop case the jump at 1 leads to 1 + 4 + 2 = 7, and the iftrue at 8 back to 8 + 4 - 7 =
  // 5. The label at 5 gets its depth only from that later branch, so depths must be settled before
  // lines are written. The handler case gives offset 2 one value although nothing falls into it.
  // The oversized switch leaves 6 bytes: three for the default offset and three for the count. In
  // the index case the jump at 21 aims at 21 + 4 - 30 = -5, marked invalid but still written.
  const FlowCase cases[] = {
      {"a loop entered by a jump to its condition: the body gets its depth from the later branch",
       BodyFile(AbcBytes().U8(0x20).U8(0x10).S24(2).U8(0x09).U8(0x02).U8(0x26).U8(0x11).S24(-7).U8(0x29).U8(0x47)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="pushnull" />)",
              R"(<Op offset="1" stack="1" scope="0" opcode="jump" target="7" />)",
              R"(<Op offset="5" stack="1" scope="0" opcode="label" />)",
              R"(<Op offset="6" stack="1" scope="0" opcode="nop" />)",
              R"(<Op offset="7" stack="1" scope="0" opcode="pushtrue" />)",
              R"(<Op offset="8" stack="2" scope="0" opcode="iftrue" target="5" />)",
              R"(<Op offset="12" stack="1" scope="0" opcode="pop" />)",
              R"(<Op offset="13" stack="0" scope="0" opcode="returnvoid" />)"})},
      {"a handler starts with the caught value; code no path reaches has no depth",
       BodyFile(AbcBytes().U8(0x47).U8(0x02).U8(0x48), 20, 5, AbcBytes().U30(1).U30(0).U30(1).U30(2).U30(0).U30(0)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="returnvoid" />)", R"(<Op offset="1" opcode="nop" />)",
              R"(<Op offset="2" stack="1" scope="0" opcode="returnvalue" />)"})},
      {"the stack would go below zero: marked, and the path ends",
       BodyFile(AbcBytes().U8(0x26).U8(0xA0).U8(0x47)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="pushtrue" />)",
              R"(<Op offset="1" stack="1" scope="0" opcode="add" stackError="true" />)",
              R"(<Op offset="2" opcode="returnvoid" />)"})},
      {"the stack would pass max stack", BodyFile(AbcBytes().U8(0x26).U8(0x26).U8(0x47), 1),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="pushtrue" />)",
              R"(<Op offset="1" stack="1" scope="0" opcode="pushtrue" stackError="true" />)",
              R"(<Op offset="2" opcode="returnvoid" />)"})},
      {"the scope stack would go below its start or past its maximum",
       BodyFile(AbcBytes().U8(0x1D).U8(0x47), 20, 5),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="popscope" scopeError="true" />)",
              R"(<Op offset="1" opcode="returnvoid" />)"})},
      {"a scope past the maximum", BodyFile(AbcBytes().U8(0xD0).U8(0x30).U8(0x47), 20, 0),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="getlocal0" />)",
              R"(<Op offset="1" stack="1" scope="0" opcode="pushscope" scopeError="true" />)",
              R"(<Op offset="2" opcode="returnvoid" />)"})},
      {"an unknown opcode in mid-body: the rest is counted",
       BodyFile(AbcBytes().U8(0x02).U8(0xFE).U8(0x47).U8(0x47)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="nop" />)",
              R"(<Op offset="1" stack="0" scope="0" opcode="254" undecodedBytes="2" />)"})},
      {"operands cut off by the end of the code", BodyFile(AbcBytes().U8(0x02).U8(0x2D).U8(0x81)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="nop" />)",
              R"(<Op offset="1" stack="0" scope="0" opcode="pushint" undecodedBytes="1" />)"})},
      {"a lookupswitch whose case count passes the code", BodyFile(AbcBytes().U8(0x1B).S24(0).U30(1000000)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="lookupswitch" undecodedBytes="6" />)"})},
      {"indices and targets outside their lists",
       BodyFile(AbcBytes()
                    .U8(0x2D).U30(5).U8(0x2C).U30(9).U8(0x60).U30(8).U8(0x40).U30(1).U8(0x58).U30(1)
                    .U8(0x5A).U30(1).U8(0x62).U30(4).U8(0x29).U8(0x29).U8(0x29).U8(0x29).U8(0x29).U8(0x29)
                    .U8(0x29).U8(0x10).S24(-30).U8(0x47)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="pushint" valueIndex="5" invalid="true" />)",
              R"(<Op offset="2" stack="1" scope="0" opcode="pushstring" stringIndex="9" invalid="true" />)",
              R"(<Op offset="4" stack="2" scope="0" opcode="getlex" multinameIndex="8" invalid="true" />)",
              R"(<Op offset="6" stack="3" scope="0" opcode="newfunction" method="1" invalid="true" />)",
              R"(<Op offset="8" stack="4" scope="0" opcode="newclass" class="1" invalid="true" />)",
              R"(<Op offset="10" stack="4" scope="0" opcode="newcatch" exception="1" invalid="true" />)",
              R"(<Op offset="12" stack="5" scope="0" opcode="getlocal" register="4" invalid="true" />)",
              R"(<Op offset="14" stack="6" scope="0" opcode="pop" />)",
              R"(<Op offset="15" stack="5" scope="0" opcode="pop" />)",
              R"(<Op offset="16" stack="4" scope="0" opcode="pop" />)",
              R"(<Op offset="17" stack="3" scope="0" opcode="pop" />)",
              R"(<Op offset="18" stack="2" scope="0" opcode="pop" />)",
              R"(<Op offset="19" stack="1" scope="0" opcode="pop" />)",
              R"(<Op offset="20" stack="0" scope="0" opcode="pop" stackError="true" />)",
              R"(<Op offset="21" opcode="jump" target="-5" invalid="true" />)",
              R"(<Op offset="25" opcode="returnvoid" />)"})},
      {"a multiname named again is written as at its first use, with its marks and without a depth",
       BodyFile(AbcBytes().U8(0x60).U30(1).U8(0x60).U30(1).U8(0x46).U30(1).U30(5).U8(0x60).U30(1).U8(0x47)),
       Lines({R"(<Op offset="0" stack="0" scope="0" opcode="getlex" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)",
              R"(<Op offset="2" stack="1" scope="0" opcode="getlex" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)",
              R"(<Op offset="4" stack="2" scope="0" opcode="callproperty" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" argCount="5" stackError="true" />)",
              R"(<Op offset="7" opcode="getlex" multiname="s:x" multinameIndex="1" multinameKind="QName" namespaceKind="PackageNamespace" namespaceName="s" />)",
              R"(<Op offset="9" opcode="returnvoid" />)"})},
      {"depths of two digits", BodyFile(AbcBytes().Raw({0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}).U8(0x47)),
       PushNullLines(11) + "<Op offset=\"11\" stack=\"11\" scope=\"0\" opcode=\"returnvoid\" />\r\n"},
  };
  for (const FlowCase& c : cases) {
    // The cases share one test and a failed comparison does not stop the loop, so the description
    // is what tells in the output which of them differed.
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SameText(OpLines(c.abc), c.lines));
  }
}

}  // namespace
}  // namespace corvanta::test
