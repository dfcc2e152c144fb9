#include "abc/abc_pools.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"

namespace corvanta {

namespace {

struct KindName {
  std::uint8_t kind;
  std::string_view name;
};

constexpr KindName kNamespaceKinds[] = {
    {kAbcNamespace, "Namespace"},
    {kAbcPackageNamespace, "PackageNamespace"},
    {kAbcPackageInternalNs, "PackageInternalNs"},
    {kAbcProtectedNamespace, "ProtectedNamespace"},
    {kAbcExplicitNamespace, "ExplicitNamespace"},
    {kAbcStaticProtectedNs, "StaticProtectedNs"},
    {kAbcPrivateNs, "PrivateNs"},
};

constexpr KindName kMultinameKinds[] = {
    {kAbcQName, "QName"},           {kAbcQNameA, "QNameA"},         {kAbcRTQName, "RTQName"},
    {kAbcRTQNameA, "RTQNameA"},     {kAbcRTQNameL, "RTQNameL"},     {kAbcRTQNameLA, "RTQNameLA"},
    {kAbcMultiname, "Multiname"},   {kAbcMultinameA, "MultinameA"}, {kAbcMultinameL, "MultinameL"},
    {kAbcMultinameLA, "MultinameLA"}, {kAbcTypeName, "TypeName"},
};

// Constant kinds beside the namespace kinds.
constexpr std::uint8_t kConstInt = 0x03;
constexpr std::uint8_t kConstUInt = 0x04;
constexpr std::uint8_t kConstDouble = 0x06;
constexpr std::uint8_t kConstUtf8 = 0x01;
constexpr std::uint8_t kConstTrue = 0x0B;
constexpr std::uint8_t kConstFalse = 0x0A;
constexpr std::uint8_t kConstNull = 0x0C;
constexpr std::uint8_t kConstUndefined = 0x00;

constexpr KindName kConstantKinds[] = {
    {kConstInt, "Int"},   {kConstUInt, "UInt"},   {kConstDouble, "Double"}, {kConstUtf8, "Utf8"},
    {kConstTrue, "True"}, {kConstFalse, "False"}, {kConstNull, "Null"},     {kConstUndefined, "Undefined"},
};

// Deepest TypeName nesting written as text, and parameters written per TypeName:
// a pool whose type names refer to each other cannot make one name write without bound.
constexpr int kMaxTypeNameDepth = 3;
constexpr std::uint32_t kMaxTypeNameParams = 8;

std::string_view FindKind(const KindName* begin, const KindName* end, std::uint8_t kind) {
  for (const KindName* k = begin; k != end; ++k) {
    if (k->kind == kind) return k->name;
  }
  return {};
}

std::string_view NamespaceKindName(std::uint8_t kind) {
  return FindKind(std::begin(kNamespaceKinds), std::end(kNamespaceKinds), kind);
}

// ` kind="Name"`, or the number for a kind the format does not define.
void PutKind(XmlOut& xml, std::string_view attr, std::string_view name, std::uint8_t kind) {
  Put(xml, attr);
  if (name.empty()) {
    PutU8(xml, kind);
  } else {
    Put(xml, name);
  }
  PutChar(xml, '"');
}

// ` role="` ... `"` around a text the caller writes, then ` roleIndex="n"`.
void PutRoleOpen(XmlOut& xml, std::string_view role) {
  PutChar(xml, ' ');
  Put(xml, role);
  Put(xml, "=\"");
}

// " <role>Index=\"<index>\"" at a cursor.
Cursor RoleIndexAt(Cursor p, std::string_view role, std::uint32_t index) {
  return TextAt(UnsignedAt(TextAt(TextAt(TextAt(p, " "), role), "Index=\""), index), "\"");
}

void PutRoleIndex(XmlOut& xml, std::string_view role, std::uint32_t index) {
  EndRecord(xml, RoleIndexAt(BeginRecord(xml, role.size() + RecordRoom({" ", "Index=\"", "\""}, kUnsignedRoom)), role, index));
}

bool IsAttributeName(std::uint8_t kind) {
  return kind == kAbcQNameA || kind == kAbcRTQNameA || kind == kAbcRTQNameLA || kind == kAbcMultinameA ||
         kind == kAbcMultinameLA;
}

// A reference writes at most kReferenceText bytes of pool text: a long string
// named by many instructions cannot make the document grow with the square of
// the tag. A cut text ends in "...".
constexpr std::size_t kReferenceText = 1024;

constexpr std::size_t kTypeNameCost = 16;

struct TextBudget {
  std::size_t left = kReferenceText;
  bool cut = false;
};

void PutBudgetText(RunContext& cx, std::string_view text, TextBudget& budget) {
  if (budget.cut) return;
  if (text.size() > budget.left) {
    PutAbcText(cx, text.substr(0, budget.left));
    Put(cx.xml, "...");
    budget.left = 0;
    budget.cut = true;
    return;
  }
  PutAbcText(cx, text);
  budget.left -= text.size();
}

void PutNameText(RunContext& cx, const AbcPools& pools, std::uint32_t index, int depth, TextBudget& budget) {
  if (index == 0) {
    PutChar(cx.xml, '*');
    return;
  }
  const AbcMultiname& m = pools.multinames[index];
  if (IsAttributeName(m.kind)) PutChar(cx.xml, '@');
  // A string index 0 in a name is the any-name "*".
  const auto putLocal = [&cx, &pools, &budget](std::uint32_t name) {
    if (name == 0) {
      PutChar(cx.xml, '*');
    } else if (name < pools.stringEnds.size()) {
      PutBudgetText(cx, AbcString(pools, name), budget);
    }
  };
  switch (m.kind) {
    case kAbcQName:
    case kAbcQNameA:
      if (m.ns == 0) {
        Put(cx.xml, "*:");
      } else if (m.ns < pools.namespaces.size()) {
        const std::uint32_t nsName = pools.namespaces[m.ns].name;
        if (nsName < pools.stringEnds.size() && !AbcString(pools, nsName).empty()) {
          PutBudgetText(cx, AbcString(pools, nsName), budget);
          PutChar(cx.xml, ':');
        }
      }
      putLocal(m.name);
      return;
    case kAbcRTQName:
    case kAbcRTQNameA:
    case kAbcMultiname:
    case kAbcMultinameA:
      putLocal(m.name);
      return;
    case kAbcTypeName: {
      // Each type name spends of the budget as well: nested parameter lists stay short.
      if (budget.left < kTypeNameCost) {
        if (!budget.cut) Put(cx.xml, "...");
        budget.left = 0;
        budget.cut = true;
        return;
      }
      budget.left -= kTypeNameCost;
      if (m.ns < pools.multinames.size() && depth < kMaxTypeNameDepth) {
        PutNameText(cx, pools, m.ns, depth + 1, budget);
      }
      PutAbcText(cx, ".<");  // escaped in well-formed mode
      const std::uint32_t shown = std::min(m.params, kMaxTypeNameParams);
      for (std::uint32_t i = 0; i < shown; ++i) {
        if (i > 0) PutChar(cx.xml, ',');
        const std::uint32_t param = pools.typeParams[m.name + i];
        if (param < pools.multinames.size() && depth < kMaxTypeNameDepth) PutNameText(cx, pools, param, depth + 1, budget);
      }
      if (shown < m.params) Put(cx.xml, ",...");
      PutAbcText(cx, ">");
      return;
    }
    default:
      return;  // late-bound names have no text of their own
  }
}

// Room reserved ahead for `count` entries of at least one byte each: no more than
// the payload can hold, and no more than a modest start (the lists grow as they
// are read), so a count that lies costs nothing.
std::size_t Capacity(const AbcInput& a, std::uint32_t count) {
  constexpr std::uint32_t kReserveAhead = 1u << 16;
  return static_cast<std::size_t>(std::min({count, a.left, kReserveAhead}));
}

void PutPoolOpen(XmlOut& xml, std::string_view element, std::uint32_t count) {
  Put(xml, element);
  PutUnsignedFieldLine(xml, " count=\"", count, "\" >");
}

void WriteIntegerPool(RunContext& cx, AbcInput& a, AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  PutPoolOpen(xml, "<IntegerPool", count);
  pools.ints.reserve(Capacity(a, count));
  for (std::uint32_t i = 1; i < count && !AbcHalted(a); ++i) {
    const std::int32_t value = ReadAbcS32(a);
    if (AbcHalted(a)) break;
    pools.ints.push_back(value);
    PutUnsignedField(xml, "<IntegerConst index=\"", i, "\" value=\"");
    PutS32FieldLine(xml, "", static_cast<std::uint32_t>(value), "\" />");
  }
  PutLine(xml, "</IntegerPool >");
}

void WriteUintPool(RunContext& cx, AbcInput& a, AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  PutPoolOpen(xml, "<UintPool", count);
  pools.uints.reserve(Capacity(a, count));
  for (std::uint32_t i = 1; i < count && !AbcHalted(a); ++i) {
    const std::uint32_t value = ReadAbcU32(a);
    if (AbcHalted(a)) break;
    pools.uints.push_back(value);
    PutUnsignedField(xml, "<UintConst index=\"", i, "\" value=\"");
    PutUnsignedFieldLine(xml, "", value, "\" />");
  }
  PutLine(xml, "</UintPool >");
}

void WriteDoublePool(RunContext& cx, AbcInput& a, AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  PutPoolOpen(xml, "<DoublePool", count);
  pools.doubles.reserve(std::min<std::size_t>(Capacity(a, count), a.left / 8));
  for (std::uint32_t i = 1; i < count && !AbcHalted(a); ++i) {
    const double value = ReadAbcDouble(a);
    if (AbcHalted(a)) break;
    pools.doubles.push_back(value);
    PutUnsignedField(xml, "<DoubleConst index=\"", i, "\"");
    PutDoubleField(xml, " value=\"", value, "\" />");
    PutEol(xml);
  }
  PutLine(xml, "</DoublePool >");
}

void WriteStringPool(RunContext& cx, AbcInput& a, AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  PutPoolOpen(xml, "<StringPool", count);
  pools.stringEnds.reserve(Capacity(a, count));
  for (std::uint32_t i = 1; i < count && !AbcHalted(a); ++i) {
    const std::uint32_t size = ReadAbcU30(a);
    if (AbcHalted(a)) break;
    const std::size_t start = pools.stringBytes.size();
    ReadAbcBytes(a, size, [&pools](const std::uint8_t* data, std::size_t n) {
      pools.stringBytes.append(reinterpret_cast<const char*>(data), n);
    });
    pools.stringEnds.push_back(static_cast<std::uint32_t>(pools.stringBytes.size()));
    PutUnsignedField(xml, "<StringConst index=\"", i, "\" value=\"");
    PutAbcText(cx, std::string_view(pools.stringBytes).substr(start));
    PutLine(xml, "\" />");
  }
  PutLine(xml, "</StringPool >");
}

void WriteNamespacePool(RunContext& cx, AbcInput& a, AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  PutPoolOpen(xml, "<NamespacePool", count);
  pools.namespaces.reserve(Capacity(a, count));
  for (std::uint32_t i = 1; i < count && !AbcHalted(a); ++i) {
    AbcNamespace ns;
    ns.kind = ReadAbcU8(a);
    ns.name = ReadAbcU30(a);
    if (AbcHalted(a)) break;
    pools.namespaces.push_back(ns);
    PutUnsignedField(xml, "<Namespace index=\"", i, "\"");
    PutKind(xml, " kind=\"", NamespaceKindName(ns.kind), ns.kind);
    bool invalid = false;
    PutStringRef(cx, pools, "name", ns.name, invalid);
    PutInvalidMark(xml, invalid);
    PutLine(xml, " />");
  }
  PutLine(xml, "</NamespacePool >");
}

void WriteNamespaceSetPool(RunContext& cx, AbcInput& a, AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  PutPoolOpen(xml, "<NamespaceSetPool", count);
  pools.nsSetEnds.reserve(Capacity(a, count));
  for (std::uint32_t i = 1; i < count && !AbcHalted(a); ++i) {
    const std::uint32_t members = ReadAbcU30(a);
    if (AbcHalted(a)) break;
    PutUnsignedField(xml, "<NamespaceSet index=\"", i, "\"");
    PutUnsignedFieldLine(xml, " count=\"", members, "\" >");
    for (std::uint32_t k = 0; k < members && !AbcHalted(a); ++k) {
      const std::uint32_t ns = ReadAbcU30(a);
      if (AbcHalted(a)) break;
      pools.nsSetMembers.push_back(ns);
      Put(xml, "<NamespaceSetMember");
      bool invalid = false;
      PutNamespaceRef(cx, pools, "namespace", ns, invalid);
      PutInvalidMark(xml, invalid);
      PutLine(xml, " />");
    }
    pools.nsSetEnds.push_back(static_cast<std::uint32_t>(pools.nsSetMembers.size()));
    PutLine(xml, "</NamespaceSet >");
  }
  PutLine(xml, "</NamespaceSetPool >");
}

// A multiname index inside the multiname pool being read: entries read so far are
// written with their text, later ones of the declared count by their index alone.
void PutPoolMultinameRef(RunContext& cx, const AbcPools& pools, std::string_view role, std::uint32_t index,
                         std::uint32_t declared, bool& invalid) {
  if (index < pools.multinames.size() || index >= declared) {
    PutMultinameRef(cx, pools, role, index, invalid);
  } else {
    PutRoleIndex(cx.xml, role, index);
  }
}

void WriteMultinamePool(RunContext& cx, AbcInput& a, AbcPools& pools) {
  XmlOut& xml = cx.xml;
  const std::uint32_t count = ReadAbcU30(a);
  PutPoolOpen(xml, "<MultinamePool", count);
  pools.multinames.reserve(Capacity(a, count));
  const auto nsSets = [&pools] { return static_cast<std::uint32_t>(pools.nsSetEnds.size()); };
  for (std::uint32_t i = 1; i < count && !AbcHalted(a); ++i) {
    AbcMultiname m;
    m.kind = ReadAbcU8(a);
    std::uint32_t params = 0;
    bool known = true;
    switch (m.kind) {
      case kAbcQName:
      case kAbcQNameA:
        m.ns = ReadAbcU30(a);
        m.name = ReadAbcU30(a);
        break;
      case kAbcRTQName:
      case kAbcRTQNameA:
        m.name = ReadAbcU30(a);
        break;
      case kAbcRTQNameL:
      case kAbcRTQNameLA:
        break;
      case kAbcMultiname:
      case kAbcMultinameA:
        m.name = ReadAbcU30(a);
        m.ns = ReadAbcU30(a);
        break;
      case kAbcMultinameL:
      case kAbcMultinameLA:
        m.ns = ReadAbcU30(a);
        break;
      case kAbcTypeName:
        m.ns = ReadAbcU30(a);
        params = ReadAbcU30(a);
        break;
      default:
        known = false;
        break;
    }
    if (AbcHalted(a)) break;
    PutUnsignedField(xml, "<Multiname index=\"", i, "\"");
    PutKind(xml, " kind=\"", FindKind(std::begin(kMultinameKinds), std::end(kMultinameKinds), m.kind), m.kind);
    if (!known) {
      // The layout of an unknown kind is unknown: nothing after it can be read.
      PutLine(xml, " />");
      a.stopped = true;
      break;
    }
    bool invalid = false;
    switch (m.kind) {
      case kAbcQName:
      case kAbcQNameA:
        PutNamespaceRef(cx, pools, "namespace", m.ns, invalid);
        PutStringRef(cx, pools, "name", m.name, invalid);
        break;
      case kAbcRTQName:
      case kAbcRTQNameA:
        PutStringRef(cx, pools, "name", m.name, invalid);
        break;
      case kAbcMultiname:
      case kAbcMultinameA:
        PutStringRef(cx, pools, "name", m.name, invalid);
        PutListIndex(xml, "namespaceSetIndex", m.ns, nsSets(), invalid);
        break;
      case kAbcMultinameL:
      case kAbcMultinameLA:
        PutListIndex(xml, "namespaceSetIndex", m.ns, nsSets(), invalid);
        break;
      default:
        break;
    }
    if (m.kind != kAbcTypeName) {
      PutInvalidMark(xml, invalid);
      PutLine(xml, " />");
      pools.multinames.push_back(m);
      continue;
    }
    PutPoolMultinameRef(cx, pools, "name", m.ns, count, invalid);
    PutUnsignedField(xml, " parameterCount=\"", params, "\"");
    PutInvalidMark(xml, invalid);
    PutLine(xml, " >");
    m.name = static_cast<std::uint32_t>(pools.typeParams.size());
    for (std::uint32_t k = 0; k < params && !AbcHalted(a); ++k) {
      const std::uint32_t param = ReadAbcU30(a);
      if (AbcHalted(a)) break;
      pools.typeParams.push_back(param);
      Put(xml, "<TypeParam");
      bool paramInvalid = false;
      PutPoolMultinameRef(cx, pools, "name", param, count, paramInvalid);
      PutInvalidMark(xml, paramInvalid);
      PutLine(xml, " />");
    }
    m.params = static_cast<std::uint32_t>(pools.typeParams.size()) - m.name;
    pools.multinames.push_back(m);
    PutLine(xml, "</Multiname >");
  }
  PutLine(xml, "</MultinamePool >");
}

}  // namespace

std::string_view AbcString(const AbcPools& pools, std::uint32_t index) {
  if (index == 0 || index >= pools.stringEnds.size()) return {};
  const std::uint32_t start = pools.stringEnds[index - 1];
  return std::string_view(pools.stringBytes).substr(start, pools.stringEnds[index] - start);
}

void PutAbcText(RunContext& cx, std::string_view text) {
  if (text.empty()) return;  // an absent string has no bytes to copy
  if (!cx.wellFormed) {
    Put(cx.xml, text);
    return;
  }
  for (const char c : text) PutMovieByte(cx, static_cast<std::uint8_t>(c));
  EndMovieText(cx);
}

void PutInvalidMark(XmlOut& xml, bool invalid) {
  if (invalid) Put(xml, " invalid=\"true\"");
}

void PutStringRef(RunContext& cx, const AbcPools& pools, std::string_view role, std::uint32_t index,
                  bool& invalid) {
  if (index >= pools.stringEnds.size()) {
    invalid = true;
  } else {
    PutRoleOpen(cx.xml, role);
    TextBudget budget;
    PutBudgetText(cx, AbcString(pools, index), budget);
    PutChar(cx.xml, '"');
  }
  PutRoleIndex(cx.xml, role, index);
}

void PutNamespaceRef(RunContext& cx, const AbcPools& pools, std::string_view role, std::uint32_t index,
                     bool& invalid) {
  if (index >= pools.namespaces.size()) {
    invalid = true;
  } else {
    PutRoleOpen(cx.xml, role);
    if (index == 0) {
      PutChar(cx.xml, '*');
    } else {
      TextBudget budget;
      PutBudgetText(cx, AbcString(pools, pools.namespaces[index].name), budget);
    }
    PutChar(cx.xml, '"');
  }
  PutRoleIndex(cx.xml, role, index);
}

void PutMultinameRef(RunContext& cx, const AbcPools& pools, std::string_view role, std::uint32_t index,
                     bool& invalid) {
  if (index >= pools.multinames.size()) {
    invalid = true;
  } else {
    XmlOut& xml = cx.xml;
    AbcPools::NameCache& cache = pools.names;
    const bool kept = cache.end.size() == pools.multinames.size();  // the pools are complete
    if (std::string_view text; KeptMultinameText(pools, index, text)) {
      // A kept text: both attributes in one reservation.
      constexpr std::size_t kRefRoom = RecordRoom({" ", "=\"", "\" ", "Index=\"", "\""}, kUnsignedRoom);
      EndRecord(xml, TextRefAt(BeginRecord(xml, 2 * role.size() + text.size() + kRefRoom), role, text, index));
      return;
    }
    PutRoleOpen(xml, role);
    {
      // Written as always; kept where the buffer holds the whole text.
      const std::size_t start = xml.used;
      const std::uint64_t written = xml.written;
      TextBudget budget;
      PutNameText(cx, pools, index, 0, budget);
      const std::size_t length = xml.used - start;
      if (kept && xml.written == written && length <= kNameCacheLongest &&
          cache.bytes.size() + length <= kNameCacheBytes) {
        cache.bytes.append(xml.buffer.get() + start, length);
        cache.end[index] = static_cast<std::uint32_t>(cache.bytes.size() + 1);
        cache.length[index] = static_cast<std::uint8_t>(length);
      }
    }
    PutChar(xml, '"');
  }
  PutRoleIndex(cx.xml, role, index);
}

namespace {

// A kind's name as the pools write it, or its number for a kind the format does
// not define, as budgeted text.
void PutBudgetKind(RunContext& cx, std::string_view name, std::uint8_t kind, TextBudget& budget) {
  if (!name.empty()) {
    PutBudgetText(cx, name, budget);
    return;
  }
  char digits[4];
  const char* end = std::to_chars(digits, digits + sizeof digits, kind).ptr;
  PutBudgetText(cx, std::string_view(digits, static_cast<std::size_t>(end - digits)), budget);
}

// A namespace set as its members' kind:name, one space between them; members
// outside the namespace pool are left out (the pool marks them). No more members
// are looked at than the text could show.
void PutNamespaceSetText(RunContext& cx, const AbcPools& pools, std::uint32_t set) {
  TextBudget budget;
  const std::uint32_t begin = set == 0 ? 0 : pools.nsSetEnds[set - 1];
  const std::uint32_t end = pools.nsSetEnds[set];
  const std::uint32_t looked = std::min<std::uint32_t>(end - begin, kReferenceText);
  bool first = true;
  for (std::uint32_t k = begin; k < begin + looked && !budget.cut; ++k) {
    const std::uint32_t member = pools.nsSetMembers[k];
    if (member >= pools.namespaces.size()) continue;
    if (!first) PutBudgetText(cx, " ", budget);
    first = false;
    if (member == 0) {
      PutBudgetText(cx, "*", budget);
      continue;
    }
    const AbcNamespace& ns = pools.namespaces[member];
    PutBudgetKind(cx, NamespaceKindName(ns.kind), ns.kind, budget);
    PutBudgetText(cx, ":", budget);
    PutBudgetText(cx, AbcString(pools, ns.name), budget);
  }
  if (looked < end - begin && !budget.cut) Put(cx.xml, "...");
}

// ` multinameKind="Kind"` of each multiname kind the format defines.
constexpr std::array<std::string_view, 32> MakeKindAttributes() {
  std::array<std::string_view, 32> table{};
  table[kAbcQName] = " multinameKind=\"QName\"";
  table[kAbcQNameA] = " multinameKind=\"QNameA\"";
  table[kAbcRTQName] = " multinameKind=\"RTQName\"";
  table[kAbcRTQNameA] = " multinameKind=\"RTQNameA\"";
  table[kAbcRTQNameL] = " multinameKind=\"RTQNameL\"";
  table[kAbcRTQNameLA] = " multinameKind=\"RTQNameLA\"";
  table[kAbcMultiname] = " multinameKind=\"Multiname\"";
  table[kAbcMultinameA] = " multinameKind=\"MultinameA\"";
  table[kAbcMultinameL] = " multinameKind=\"MultinameL\"";
  table[kAbcMultinameLA] = " multinameKind=\"MultinameLA\"";
  table[kAbcTypeName] = " multinameKind=\"TypeName\"";
  return table;
}
constexpr std::array<std::string_view, 32> kKindAttributes = MakeKindAttributes();

constexpr std::string_view kAnyNamespaceForm = " namespaceName=\"*\"";

bool Kept(const AbcPools::KeptTexts& kept, const std::string& bytes, std::uint32_t index, std::string_view& text) {
  if (index >= kept.end.size() || kept.end[index] == 0) return false;
  text = std::string_view(bytes).substr(kept.end[index] - 1 - kept.length[index], kept.length[index]);
  return true;
}

// Writes a namespace's or set's form text with `write`, and keeps it where the
// buffer holds the whole text and the store has room; a kept text is copied.
template <typename Write>
void PutKeptForm(RunContext& cx, AbcPools::KeptTexts& kept, std::string& bytes, std::uint32_t index, Write write) {
  XmlOut& xml = cx.xml;
  if (std::string_view text; Kept(kept, bytes, index, text)) {
    Put(xml, text);
    return;
  }
  const std::size_t start = xml.used;
  const std::uint64_t written = xml.written;
  write();
  const std::size_t length = xml.used - start;
  if (index < kept.end.size() && xml.written == written && length <= kFormCacheLongest &&
      bytes.size() + length <= kFormCacheBytes) {
    bytes.append(xml.buffer.get() + start, length);
    kept.end[index] = static_cast<std::uint32_t>(bytes.size() + 1);
    kept.length[index] = static_cast<std::uint16_t>(length);
  }
}

}  // namespace

bool KeptMultinameForm(const AbcPools& pools, std::uint32_t index, std::string_view& kind, std::string_view& rest) {
  if (index == 0 || index >= pools.multinames.size()) return false;
  const AbcMultiname& m = pools.multinames[index];
  const AbcPools::NameCache& cache = pools.names;
  kind = kKindAttributes[m.kind & 0x1F];
  rest = {};
  switch (m.kind) {
    case kAbcQName:
    case kAbcQNameA:
      if (m.ns == 0) {
        rest = kAnyNamespaceForm;
        return true;
      }
      return m.ns >= pools.namespaces.size() || Kept(cache.namespaceForms, cache.formBytes, m.ns, rest);
    case kAbcMultiname:
    case kAbcMultinameA:
    case kAbcMultinameL:
    case kAbcMultinameLA:
      return m.ns >= pools.nsSetEnds.size() || Kept(cache.setForms, cache.formBytes, m.ns, rest);
    default:
      return true;
  }
}

void PutMultinameForm(RunContext& cx, const AbcPools& pools, std::uint32_t index) {
  if (index == 0 || index >= pools.multinames.size()) return;
  XmlOut& xml = cx.xml;
  const AbcMultiname& m = pools.multinames[index];
  AbcPools::NameCache& cache = pools.names;
  Put(xml, kKindAttributes[m.kind & 0x1F]);
  switch (m.kind) {
    case kAbcQName:
    case kAbcQNameA:
      if (m.ns == 0) {
        Put(xml, kAnyNamespaceForm);
      } else if (m.ns < pools.namespaces.size()) {
        PutKeptForm(cx, cache.namespaceForms, cache.formBytes, m.ns, [&cx, &pools, &m] {
          const AbcNamespace& ns = pools.namespaces[m.ns];
          PutKind(cx.xml, " namespaceKind=\"", NamespaceKindName(ns.kind), ns.kind);
          Put(cx.xml, " namespaceName=\"");
          TextBudget budget;
          PutBudgetText(cx, AbcString(pools, ns.name), budget);
          PutChar(cx.xml, '"');
        });
      }
      return;
    case kAbcMultiname:
    case kAbcMultinameA:
    case kAbcMultinameL:
    case kAbcMultinameLA:
      if (m.ns < pools.nsSetEnds.size()) {
        PutKeptForm(cx, cache.setForms, cache.formBytes, m.ns, [&cx, &pools, &m] {
          Put(cx.xml, " namespaceSet=\"");
          PutNamespaceSetText(cx, pools, m.ns);
          PutChar(cx.xml, '"');
        });
      }
      return;
    default:
      return;
  }
}

void PutListIndex(XmlOut& xml, std::string_view role, std::uint32_t index, std::uint32_t size, bool& invalid) {
  if (index >= size) invalid = true;
  PutChar(xml, ' ');
  Put(xml, role);
  PutUnsignedField(xml, "=\"", index, "\"");
}

void PutAbcConstant(RunContext& cx, const AbcPools& pools, std::string_view kindAttr, std::uint8_t kind,
                    std::uint32_t index, bool& invalid) {
  XmlOut& xml = cx.xml;
  std::string_view kindName = FindKind(std::begin(kConstantKinds), std::end(kConstantKinds), kind);
  if (kindName.empty()) kindName = NamespaceKindName(kind);
  PutKind(xml, kindAttr, kindName, kind);
  switch (kind) {
    case kConstInt:
      if (index < pools.ints.size()) {
        PutS32Field(xml, " value=\"", static_cast<std::uint32_t>(pools.ints[index]), "\"");
      } else {
        invalid = true;
      }
      break;
    case kConstUInt:
      if (index < pools.uints.size()) {
        PutUnsignedField(xml, " value=\"", pools.uints[index], "\"");
      } else {
        invalid = true;
      }
      break;
    case kConstDouble:
      if (index < pools.doubles.size()) {
        PutDoubleField(xml, " value=\"", pools.doubles[index], "\"");
      } else {
        invalid = true;
      }
      break;
    case kConstUtf8:
      if (index < pools.stringEnds.size()) {
        Put(xml, " value=\"");
        TextBudget budget;
        PutBudgetText(cx, AbcString(pools, index), budget);
        PutChar(xml, '"');
      } else {
        invalid = true;
      }
      break;
    case kConstTrue: Put(xml, " value=\"true\""); break;
    case kConstFalse: Put(xml, " value=\"false\""); break;
    case kConstNull: Put(xml, " value=\"null\""); break;
    case kConstUndefined: Put(xml, " value=\"undefined\""); break;
    default:
      if (NamespaceKindName(kind).empty()) break;  // an unknown kind: the index alone
      if (index < pools.namespaces.size()) {
        Put(xml, " value=\"");
        if (index == 0) {
          PutChar(xml, '*');
        } else {
          TextBudget budget;
          PutBudgetText(cx, AbcString(pools, pools.namespaces[index].name), budget);
        }
        PutChar(xml, '"');
      } else {
        invalid = true;
      }
      break;
  }
  PutUnsignedField(xml, " valueIndex=\"", index, "\"");
}

int MultinameRuntimeParts(const AbcPools& pools, std::uint32_t index) {
  if (index >= pools.multinames.size()) return 0;
  switch (pools.multinames[index].kind) {
    case kAbcRTQName:
    case kAbcRTQNameA:
    case kAbcMultinameL:
    case kAbcMultinameLA:
      return 1;
    case kAbcRTQNameL:
    case kAbcRTQNameLA:
      return 2;
    default:
      return 0;
  }
}

void WriteConstantPools(RunContext& cx, AbcInput& a, AbcPools& pools) {
  WriteIntegerPool(cx, a, pools);
  if (!AbcHalted(a)) WriteUintPool(cx, a, pools);
  if (!AbcHalted(a)) WriteDoublePool(cx, a, pools);
  if (!AbcHalted(a)) WriteStringPool(cx, a, pools);
  if (!AbcHalted(a)) WriteNamespacePool(cx, a, pools);
  if (!AbcHalted(a)) WriteNamespaceSetPool(cx, a, pools);
  if (!AbcHalted(a)) WriteMultinamePool(cx, a, pools);
  // From here on the pools stay as they are: a name's text may be kept.
  pools.names.end.assign(pools.multinames.size(), 0);
  pools.names.length.assign(pools.multinames.size(), 0);
  // Its bytes in one allocation: grown by doubling, the old and the new copy
  // would be held at once.
  pools.names.bytes.reserve(kNameCacheBytes);
  pools.names.namespaceForms.end.assign(pools.namespaces.size(), 0);
  pools.names.namespaceForms.length.assign(pools.namespaces.size(), 0);
  pools.names.setForms.end.assign(pools.nsSetEnds.size(), 0);
  pools.names.setForms.length.assign(pools.nsSetEnds.size(), 0);
  pools.names.formBytes.reserve(kFormCacheBytes);
}

}  // namespace corvanta
