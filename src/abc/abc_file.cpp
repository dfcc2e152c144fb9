/*
 * Turns an ABC file into XML in one forward pass, writing elements while it reads. The sections
 * come in a fixed order: version, constant pools, methods, metadata, instances, classes, scripts
 * and method bodies. The pools object carries what later sections need: the list counts that
 * indices are checked against, and two maps that record which trait, instance, class or script
 * names a method. Method bodies come last and look their owners up there. Functions test AbcHalted
 * after a group of reads, so when the input ends early the loops stop and the elements already
 * opened still get their closing tags.
 */
#include "abc/abc_file.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "abc/abc_code.h"
#include "abc/abc_pools.h"
#include "xml/xml_fields.h"

namespace corvanta {

namespace {

// Method flags.
constexpr std::uint8_t kHasOptional = 0x08;
constexpr std::uint8_t kHasParamNames = 0x80;

// One bit of a flags byte and the text written when it is set. The text brings its own leading
// space and quotes, so it goes into an open start tag as it stands.
struct FlagName {
  std::uint8_t bit;
  std::string_view attribute;
};

// The table order is the order of the attributes in the output: flags 0x09 give needArguments,
// then hasOptional. The bits 0x08 and 0x80 also decide what WriteMethod reads, through
// kHasOptional and kHasParamNames.
constexpr FlagName kMethodFlags[] = {
    {0x01, " needArguments=\"true\""}, {0x02, " needActivation=\"true\""}, {0x04, " needRest=\"true\""},
    {0x08, " hasOptional=\"true\""},   {0x10, " ignoreRest=\"true\""},     {0x20, " native=\"true\""},
    {0x40, " setDxns=\"true\""},       {0x80, " hasParamNames=\"true\""},
};

// Instance flags.
constexpr std::uint8_t kProtectedNs = 0x08;

constexpr FlagName kInstanceFlags[] = {
    {0x01, " sealed=\"true\""},
    {0x02, " final=\"true\""},
    {0x04, " interface=\"true\""},
    {0x08, " protectedNs=\"true\""},
};

// Trait kinds and attributes (the high four bits of the kind byte).
constexpr std::uint8_t kTraitSlot = 0;
constexpr std::uint8_t kTraitMethod = 1;
constexpr std::uint8_t kTraitGetter = 2;
constexpr std::uint8_t kTraitSetter = 3;
constexpr std::uint8_t kTraitClass = 4;
constexpr std::uint8_t kTraitFunction = 5;
constexpr std::uint8_t kTraitConst = 6;
// Tested against the attributes after they are shifted down by four, so in the kind byte itself
// this is bit 0x40.
constexpr std::uint8_t kTraitHasMetadata = 0x4;

// Indexed by trait kind, so the order must follow the constants above. Its size is also the limit
// below which WriteTraits takes a kind as known.
constexpr std::string_view kTraitKinds[] = {"Slot", "Method", "Getter", "Setter", "Class", "Function", "Const"};

constexpr FlagName kTraitAttributes[] = {
    {0x1, " final=\"true\""},
    {0x2, " override=\"true\""},
    {0x4, " metadata=\"true\""},
};

// Bits that have no entry in the table write nothing.
void PutFlags(XmlOut& xml, std::span<const FlagName> names, std::uint8_t flags) {
  for (const FlagName& f : names) {
    if ((flags & f.bit) != 0) Put(xml, f.attribute);
  }
}

// Lists read into memory before their element is written are kept here and reused.
struct Scratch {
  // Each ReadIndices call overwrites this list, so a caller has to finish with it before another
  // call. WriteTraits takes no Scratch, which keeps it from disturbing the list.
  std::vector<std::uint32_t> indices;
  std::vector<AbcException> exceptions;
  std::vector<std::uint8_t> code;
  AbcCodeScratch code_scratch;
};

// Reads up to `count` u30 values into `out`, ending early at the end of the payload.
void ReadIndices(AbcInput& a, std::uint32_t count, std::vector<std::uint32_t>& out) {
  out.clear();
  // The count comes from the file, so no memory is reserved for it: the vector grows only with
  // values really read.
  for (std::uint32_t i = 0; i < count && !AbcHalted(a); ++i) {
    const std::uint32_t value = ReadAbcU30(a);
    // A value whose read ran into the end is dropped, so the list holds complete values and may be
    // shorter than the count.
    if (AbcHalted(a)) break;
    out.push_back(value);
  }
}

// ` role="n"` for a count read from the file.
void PutCount(XmlOut& xml, std::string_view prefix, std::uint32_t count) {
  PutUnsignedField(xml, prefix, count, "\"");
}

// "<List count=\"n\" >" for a list of the file.
void PutListOpen(XmlOut& xml, std::string_view element, std::uint32_t count) {
  Put(xml, element);
  PutUnsignedFieldLine(xml, " count=\"", count, "\" >");
}

// Reads the parameter types into s.indices before writing, because the name and flags stored after
// them are attributes of the start tag. Optional values and parameter names are then read and
// written one by one as child elements.
void WriteMethod(RunContext& cx, AbcInput& a, const AbcPools& pools, Scratch& s, std::uint32_t index) {
  XmlOut& xml = cx.xml;
  const std::uint32_t paramCount = ReadAbcU30(a);
  const std::uint32_t returnType = ReadAbcU30(a);
  // Returning before the first write leaves no half-open element behind.
  if (AbcHalted(a)) return;
  ReadIndices(a, paramCount, s.indices);
  const std::uint32_t name = ReadAbcU30(a);
  const std::uint8_t flags = ReadAbcU8(a);
  // False when the input ended in the parameter list, the name or the flags. The method is still
  // written with what is known, but the name and flags are left out and no optional data is read.
  const bool complete = !AbcHalted(a);
  bool invalid = false;
  PutUnsignedField(xml, "<Method index=\"", index, "\"");
  PutCount(xml, " paramCount=\"", paramCount);
  PutMultinameRef(cx, pools, "returnType", returnType, invalid);
  if (complete) {
    PutStringRef(cx, pools, "name", name, invalid);
    PutFlags(xml, kMethodFlags, flags);
  }
  std::uint32_t optionalCount = 0;
  if (complete && (flags & kHasOptional) != 0) {
    // Read in the middle of the start tag: the count exists only when the flag is set, and it
    // helps decide below whether the element has children.
    optionalCount = ReadAbcU30(a);
    if (!AbcHalted(a)) PutCount(xml, " optionalCount=\"", optionalCount);
  }
  // The mark covers the references in the start tag only. Each child below keeps its own flag, so
  // a bad parameter type is marked on its own element.
  PutInvalidMark(xml, invalid);
  const bool names = complete && (flags & kHasParamNames) != 0;
  if (s.indices.empty() && optionalCount == 0 && !names) {
    PutLine(xml, " />");
    return;
  }
  PutLine(xml, " >");
  for (const std::uint32_t type : s.indices) {
    bool typeInvalid = false;
    Put(xml, "<MethodParam");
    PutMultinameRef(cx, pools, "type", type, typeInvalid);
    PutInvalidMark(xml, typeInvalid);
    PutLine(xml, " />");
  }
  for (std::uint32_t k = 0; k < optionalCount && !AbcHalted(a); ++k) {
    // The pool index is stored before the kind byte that tells which pool it belongs to, so both
    // are read before anything is written.
    const std::uint32_t value = ReadAbcU30(a);
    const std::uint8_t kind = ReadAbcU8(a);
    if (AbcHalted(a)) break;
    bool valueInvalid = false;
    Put(xml, "<OptionalValue");
    PutAbcConstant(cx, pools, " kind=\"", kind, value, valueInvalid);
    PutInvalidMark(xml, valueInvalid);
    PutLine(xml, " />");
  }
  if (names) {
    // The names have no count of their own in the file; there is one per parameter, so paramCount
    // sets the length.
    for (std::uint32_t k = 0; k < paramCount && !AbcHalted(a); ++k) {
      const std::uint32_t paramName = ReadAbcU30(a);
      if (AbcHalted(a)) break;
      bool nameInvalid = false;
      Put(xml, "<ParamName");
      PutStringRef(cx, pools, "name", paramName, nameInvalid);
      PutInvalidMark(xml, nameInvalid);
      PutLine(xml, " />");
    }
  }
  PutLine(xml, "</Method >");
}

// A metadata entry: its name, then the keys of its items, then their values (the
// layout the compilers write and the players read).
void WriteMetadata(RunContext& cx, AbcInput& a, const AbcPools& pools, Scratch& s, std::uint32_t index) {
  XmlOut& xml = cx.xml;
  const std::uint32_t name = ReadAbcU30(a);
  const std::uint32_t itemCount = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  bool invalid = false;
  PutUnsignedField(xml, "<Metadata index=\"", index, "\"");
  PutStringRef(cx, pools, "name", name, invalid);
  PutCount(xml, " itemCount=\"", itemCount);
  PutInvalidMark(xml, invalid);
  // The keys must be held because the values follow only after the last key. Two items are stored
  // as key0, key1, value0, value1, and the loop below pairs key0 with value0 as it reads.
  ReadIndices(a, itemCount, s.indices);
  if (s.indices.empty()) {
    PutLine(xml, " />");
    return;
  }
  PutLine(xml, " >");
  // Runs over the keys read, not itemCount. If the input ends among the values, the keys left
  // without a value are not written.
  for (const std::uint32_t key : s.indices) {
    const std::uint32_t value = ReadAbcU30(a);
    if (AbcHalted(a)) break;
    bool itemInvalid = false;
    Put(xml, "<MetadataItem");
    PutStringRef(cx, pools, "key", key, itemInvalid);
    PutStringRef(cx, pools, "value", value, itemInvalid);
    PutInvalidMark(xml, itemInvalid);
    PutLine(xml, " />");
  }
  PutLine(xml, "</Metadata >");
}

// Writes the trait list of an instance, class, script or method body. Besides the XML, it records
// in pools.methodOwners the name and role of methods that traits refer to, for WriteMethodBody to
// look up.
void WriteTraits(RunContext& cx, AbcInput& a, const AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  if (count == 0) {
    PutLine(xml, "<Traits count=\"0\" />");
    return;
  }
  PutListOpen(xml, "<Traits", count);
  for (std::uint32_t i = 0; i < count && !AbcHalted(a); ++i) {
    const std::uint32_t name = ReadAbcU30(a);
    const std::uint8_t kindByte = ReadAbcU8(a);
    if (AbcHalted(a)) break;
    // The low four bits are the kind, the high four the attributes. For 0x61 the kind is 1,
    // Method, and the attributes are 0x6, override and metadata.
    const std::uint8_t kind = kindByte & 0x0F;
    const std::uint8_t attributes = static_cast<std::uint8_t>(kindByte >> 4);
    bool invalid = false;
    Put(xml, "<Trait");
    PutMultinameRef(cx, pools, "name", name, invalid);
    if (kind >= std::size(kTraitKinds)) {
      // The layout of an unknown kind is unknown: nothing after it can be read.
      PutU8Field(xml, " kind=\"", kind, "\"");
      PutInvalidMark(xml, invalid);
      PutLine(xml, " />");
      // The break leaves only this loop. The flag is set on the input shared with the callers, so
      // that they stop reading too.
      a.stopped = true;
      break;
    }
    Put(xml, " kind=\"");
    Put(xml, kTraitKinds[kind]);
    PutChar(xml, '"');
    PutFlags(xml, kTraitAttributes, attributes);
    // The known kinds all start with two u30 values, so these are read once before the switch. The
    // kind decides whether the first is a slot or a dispatch id and whether the second is a type
    // name, a method or a class.
    const std::uint32_t id = ReadAbcU30(a);
    const std::uint32_t target = ReadAbcU30(a);
    switch (kind) {
      case kTraitSlot:
      case kTraitConst: {
        PutCount(xml, " slotId=\"", id);
        PutMultinameRef(cx, pools, "typeName", target, invalid);
        const std::uint32_t value = ReadAbcU30(a);
        // Zero means there is no value, and then no kind byte follows. Reading one anyway would
        // take a byte of the next field and shift everything after it.
        if (value != 0) {
          const std::uint8_t valueKind = ReadAbcU8(a);
          if (!AbcHalted(a)) PutAbcConstant(cx, pools, " valueKind=\"", valueKind, value, invalid);
        }
        break;
      }
      case kTraitMethod:
      case kTraitGetter:
      case kTraitSetter:
        PutCount(xml, " dispId=\"", id);
        PutListIndex(xml, "method", target, pools.methodCount, invalid);
        // The role numbers index kMethodRoles in WriteMethodBody: 0 to 2 here, 3 for a function
        // trait, 4 to 6 for instance, class and script initializers. try_emplace keeps the first
        // owner when a method is named more than once.
        pools.methodOwners.try_emplace(target, AbcPools::MethodOwner{
                                                   name, static_cast<std::uint8_t>(kind == kTraitMethod   ? 0
                                                                                   : kind == kTraitGetter ? 1
                                                                                                          : 2)});
        break;
      case kTraitClass:
        PutCount(xml, " slotId=\"", id);
        PutListIndex(xml, "class", target, pools.classCount, invalid);
        break;
      case kTraitFunction:
        PutCount(xml, " slotId=\"", id);
        PutListIndex(xml, "function", target, pools.methodCount, invalid);
        pools.methodOwners.try_emplace(target, AbcPools::MethodOwner{name, 3});
        break;
      default:
        break;
    }
    std::uint32_t metadataCount = 0;
    // Present only with the attribute bit, and stored after the fields of the kind. It is read
    // before the tag is closed because it decides between an empty element and one with children.
    if ((attributes & kTraitHasMetadata) != 0) metadataCount = ReadAbcU30(a);
    PutInvalidMark(xml, invalid);
    if (metadataCount == 0 || AbcHalted(a)) {
      PutLine(xml, " />");
      continue;
    }
    PutLine(xml, " >");
    for (std::uint32_t k = 0; k < metadataCount && !AbcHalted(a); ++k) {
      const std::uint32_t entry = ReadAbcU30(a);
      if (AbcHalted(a)) break;
      bool entryInvalid = false;
      Put(xml, "<TraitMetadata");
      PutListIndex(xml, "metadata", entry, pools.metadataCount, entryInvalid);
      PutInvalidMark(xml, entryInvalid);
      PutLine(xml, " />");
    }
    PutLine(xml, "</Trait >");
  }
  PutLine(xml, "</Traits >");
}

void WriteInstance(RunContext& cx, AbcInput& a, const AbcPools& pools, Scratch& s, std::uint32_t index) {
  XmlOut& xml = cx.xml;
  const std::uint32_t name = ReadAbcU30(a);
  const std::uint32_t superName = ReadAbcU30(a);
  const std::uint8_t flags = ReadAbcU8(a);
  std::uint32_t protectedNs = 0;
  // The field is in the file only when the flag is set; otherwise the interface count comes next.
  if ((flags & kProtectedNs) != 0) protectedNs = ReadAbcU30(a);
  const std::uint32_t interfaceCount = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  // The interfaces are held until the start tag is done, since the initializer stored after them
  // is one of its attributes.
  ReadIndices(a, interfaceCount, s.indices);
  const std::uint32_t initializer = ReadAbcU30(a);
  bool invalid = false;
  PutUnsignedField(xml, "<Instance index=\"", index, "\"");
  PutMultinameRef(cx, pools, "name", name, invalid);
  PutMultinameRef(cx, pools, "superName", superName, invalid);
  PutFlags(xml, kInstanceFlags, flags);
  if ((flags & kProtectedNs) != 0) PutNamespaceRef(cx, pools, "protectedNamespace", protectedNs, invalid);
  PutCount(xml, " interfaceCount=\"", interfaceCount);
  if (!AbcHalted(a)) {
    PutListIndex(xml, "initializer", initializer, pools.methodCount, invalid);
    pools.methodOwners.try_emplace(initializer, AbcPools::MethodOwner{name, 4});
    // A class entry has no name of its own. WriteInitializerAndTraits finds it here under the same
    // index, which works because the instances are written before the classes.
    pools.instanceNames.try_emplace(index, name);
  }
  PutInvalidMark(xml, invalid);
  PutLine(xml, " >");
  for (const std::uint32_t interface : s.indices) {
    bool interfaceInvalid = false;
    Put(xml, "<Interface");
    PutMultinameRef(cx, pools, "name", interface, interfaceInvalid);
    PutInvalidMark(xml, interfaceInvalid);
    PutLine(xml, " />");
  }
  if (!AbcHalted(a)) WriteTraits(cx, a, pools);
  PutLine(xml, "</Instance >");
}

// A class or a script: its initializer, then its traits.
void WriteInitializerAndTraits(RunContext& cx, AbcInput& a, const AbcPools& pools, std::string_view element,
                               std::string_view close, std::uint32_t index) {
  XmlOut& xml = cx.xml;
  const std::uint32_t initializer = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  bool invalid = false;
  Put(xml, element);
  PutUnsignedField(xml, " index=\"", index, "\"");
  PutListIndex(xml, "initializer", initializer, pools.methodCount, invalid);
  PutInvalidMark(xml, invalid);
  PutLine(xml, " >");
  // The element text also selects the role. A class takes the name of the instance with its index,
  // or 0 if none was recorded; a script has 0, which makes WriteMethodBody leave out methodName.
  if (element == "<Class") {
    const auto instance = pools.instanceNames.find(index);
    pools.methodOwners.try_emplace(initializer,
                                   AbcPools::MethodOwner{instance != pools.instanceNames.end() ? instance->second : 0u, 5});
  } else {
    pools.methodOwners.try_emplace(initializer, AbcPools::MethodOwner{0, 6});
  }
  WriteTraits(cx, a, pools);
  PutLine(xml, close);
}

// Writes the body's head, its code, its exception table and its traits, in that order. The owner
// shown comes from what earlier sections, and the traits of earlier bodies, put into
// pools.methodOwners.
void WriteMethodBody(RunContext& cx, AbcInput& a, const AbcPools& pools, Scratch& s) {
  XmlOut& xml = cx.xml;
  const std::uint32_t method = ReadAbcU30(a);
  AbcBodyShape body;
  body.maxStack = ReadAbcU30(a);
  body.localCount = ReadAbcU30(a);
  body.initScopeDepth = ReadAbcU30(a);
  body.maxScopeDepth = ReadAbcU30(a);
  const std::uint32_t codeLength = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  bool invalid = false;
  Put(xml, "<MethodBody");
  PutListIndex(xml, "method", method, pools.methodCount, invalid);
  // The trait, class or script the method belongs to.
  if (const auto owner = pools.methodOwners.find(method); owner != pools.methodOwners.end()) {
    Put(xml, " methodRole=\"");
    Put(xml, kMethodRoles[owner->second.role]);
    PutChar(xml, '"');
    bool ownerInvalid = false;  // told at the owner's own element
    if (owner->second.name != 0) PutMultinameRef(cx, pools, "methodName", owner->second.name, ownerInvalid);
  }
  PutCount(xml, " maxStack=\"", body.maxStack);
  PutCount(xml, " localCount=\"", body.localCount);
  PutCount(xml, " initScopeDepth=\"", body.initScopeDepth);
  PutCount(xml, " maxScopeDepth=\"", body.maxScopeDepth);
  PutCount(xml, " codeLength=\"", codeLength);
  PutInvalidMark(xml, invalid);
  PutLine(xml, " >");
  // The code and the exception table are held until the table is read: handlers
  // are entries of the depth walk.
  s.code.clear();
  // The callback appends, so the code may come in several pieces. If the input ends early, s.code
  // is shorter than codeLength; the offset checks below therefore use its real size.
  ReadAbcBytes(a, codeLength, [&s](const std::uint8_t* data, std::size_t size) {
    s.code.insert(s.code.end(), data, data + size);
  });
  s.exceptions.clear();
  std::uint32_t exceptionCount = 0;
  if (!AbcHalted(a)) exceptionCount = ReadAbcU30(a);
  for (std::uint32_t i = 0; i < exceptionCount && !AbcHalted(a); ++i) {
    AbcException e;
    e.from = ReadAbcU30(a);
    e.to = ReadAbcU30(a);
    e.target = ReadAbcU30(a);
    e.type = ReadAbcU30(a);
    e.varName = ReadAbcU30(a);
    // An entry cut off by the end of the input is dropped whole, so neither the depth walk nor the
    // XML sees half-read offsets.
    if (AbcHalted(a)) break;
    s.exceptions.push_back(e);
  }
  // Runs even when the input has ended, so the part of the code that was read is still
  // disassembled.
  WriteAbcCode(cx, pools, body, s.code, s.exceptions, s.code_scratch);
  // The count attribute is the one in the file. If it says 5 and the input ends after three
  // entries, count stays 5 with three children; if it ends before the first one, no element is
  // written.
  if (!s.exceptions.empty() || (exceptionCount > 0 && !AbcHalted(a))) {
    PutListOpen(xml, "<Exceptions", exceptionCount);
    // The target is held to a tighter limit than the range, because a handler has to start at a
    // byte of the code. With 10 bytes of code, from and to may be 10, but a target of 10 is marked
    // invalid.
    for (const AbcException& e : s.exceptions) {
      bool exceptionInvalid = false;
      // Offsets inside the code or at its end are valid.
      if (e.from > s.code.size() || e.to > s.code.size() || e.target >= s.code.size()) exceptionInvalid = true;
      PutUnsignedField(xml, "<Exception from=\"", e.from, "\"");
      PutUnsignedField(xml, " to=\"", e.to, "\"");
      PutUnsignedField(xml, " target=\"", e.target, "\"");
      PutMultinameRef(cx, pools, "type", e.type, exceptionInvalid);
      PutMultinameRef(cx, pools, "varName", e.varName, exceptionInvalid);
      PutInvalidMark(xml, exceptionInvalid);
      PutLine(xml, " />");
    }
    PutLine(xml, "</Exceptions >");
  } else if (!AbcHalted(a)) {
    PutLine(xml, "<Exceptions count=\"0\" />");
  }
  if (!AbcHalted(a)) WriteTraits(cx, a, pools);
  PutLine(xml, "</MethodBody >");
}

}  // namespace

// Expects the caller to have opened a start tag: the version attributes are written into it and
// the second one ends it. The matching closing tag is left to the caller as well.
void WriteAbcFile(RunContext& cx, AbcInput& a) {
  XmlOut& xml = cx.xml;
  const auto readU16 = [&a] {
    // The low byte comes first: 0x10 then 0x01 gives 0x0110, or 272. Separate statements fix the
    // order of the two reads, which a single expression would not.
    const std::uint32_t low = ReadAbcU8(a);
    const std::uint32_t high = ReadAbcU8(a);
    return low | high << 8;
  };
  const std::uint32_t minor = readU16();
  const std::uint32_t major = readU16();
  PutUnsignedFieldLine(xml, "    minorVersion=\"", minor, "\"");
  PutUnsignedFieldLine(xml, "    majorVersion=\"", major, "\" >");
  AbcPools pools;
  Scratch s;
  if (!AbcHalted(a)) WriteConstantPools(cx, a, pools);

  // Handles a list whose count is needed only for its own loop. The lists written out below
  // instead store their count in pools before the first entry, because index checks use it.
  const auto list = [&cx, &a](std::string_view open, std::string_view close, auto&& writeEntry) {
    if (AbcHalted(a)) return std::uint32_t{0};
    const std::uint32_t count = ReadAbcU30(a);
    if (AbcHalted(a)) return std::uint32_t{0};
    PutListOpen(cx.xml, open, count);
    for (std::uint32_t i = 0; i < count && !AbcHalted(a); ++i) writeEntry(i);
    PutLine(cx.xml, close);
    return count;
  };

  // Methods are counted before they are read: a method's own code may name any of them.
  if (AbcHalted(a)) return;
  pools.methodCount = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  PutListOpen(xml, "<MethodList", pools.methodCount);
  for (std::uint32_t i = 0; i < pools.methodCount && !AbcHalted(a); ++i) WriteMethod(cx, a, pools, s, i);
  PutLine(xml, "</MethodList >");

  if (AbcHalted(a)) return;
  pools.metadataCount = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  PutListOpen(xml, "<MetadataList", pools.metadataCount);
  for (std::uint32_t i = 0; i < pools.metadataCount && !AbcHalted(a); ++i) WriteMetadata(cx, a, pools, s, i);
  PutLine(xml, "</MetadataList >");

  // One count for the instances and the classes that follow them.
  if (AbcHalted(a)) return;
  // Set before the first instance is read, since a class trait may name a class that comes later
  // in the list.
  pools.classCount = ReadAbcU30(a);
  if (AbcHalted(a)) return;
  PutListOpen(xml, "<InstanceList", pools.classCount);
  for (std::uint32_t i = 0; i < pools.classCount && !AbcHalted(a); ++i) WriteInstance(cx, a, pools, s, i);
  PutLine(xml, "</InstanceList >");
  if (AbcHalted(a)) return;
  PutListOpen(xml, "<ClassList", pools.classCount);
  for (std::uint32_t i = 0; i < pools.classCount && !AbcHalted(a); ++i) {
    WriteInitializerAndTraits(cx, a, pools, "<Class", "</Class >", i);
  }
  PutLine(xml, "</ClassList >");

  list("<ScriptList", "</ScriptList >",
       [&](std::uint32_t i) { WriteInitializerAndTraits(cx, a, pools, "<Script", "</Script >", i); });
  // Has to stay last: the initializers and traits written above supply the method owners that the
  // bodies show.
  list("<MethodBodyList", "</MethodBodyList >", [&](std::uint32_t) { WriteMethodBody(cx, a, pools, s); });
}

}  // namespace corvanta
