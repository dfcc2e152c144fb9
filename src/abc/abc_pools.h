#pragma once
// The constant pools of an ABC file, kept for the rest of the file so that every
// later index can be written with the name or value it stands for, and the
// writers of those references.
//
// A reference is written as two attributes, ` role="text" roleIndex="n"`. An index
// outside its pool is written alone (` roleIndex="n"`) and the element gets
// ` invalid="true"` at its end; it is never followed. Index 0 of a pool stands for
// its implicit entry: "*" (any name, any namespace) for names, "" for strings.
//
// Names are written as text: a QName as "namespace:local" (the local name alone
// when the namespace's name is empty), a runtime-qualified or namespace-set name
// as its local name, a late-bound one as "", a TypeName as "base.<p1,p2>";
// attribute names (QNameA, ...) begin with "@".
//
// An instruction's multiname operand also writes the name's form: its kind, and
// the namespace it names or the namespace set it is looked up in
// (PutMultinameForm).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "abc/abc_reader.h"
#include "run_context.h"

namespace corvanta {

// Namespace kinds.
inline constexpr std::uint8_t kAbcNamespace = 0x08;
inline constexpr std::uint8_t kAbcPackageNamespace = 0x16;
inline constexpr std::uint8_t kAbcPackageInternalNs = 0x17;
inline constexpr std::uint8_t kAbcProtectedNamespace = 0x18;
inline constexpr std::uint8_t kAbcExplicitNamespace = 0x19;
inline constexpr std::uint8_t kAbcStaticProtectedNs = 0x1A;
inline constexpr std::uint8_t kAbcPrivateNs = 0x05;

// Multiname kinds.
inline constexpr std::uint8_t kAbcQName = 0x07;
inline constexpr std::uint8_t kAbcQNameA = 0x0D;
inline constexpr std::uint8_t kAbcRTQName = 0x0F;
inline constexpr std::uint8_t kAbcRTQNameA = 0x10;
inline constexpr std::uint8_t kAbcRTQNameL = 0x11;
inline constexpr std::uint8_t kAbcRTQNameLA = 0x12;
inline constexpr std::uint8_t kAbcMultiname = 0x09;
inline constexpr std::uint8_t kAbcMultinameA = 0x0E;
inline constexpr std::uint8_t kAbcMultinameL = 0x1B;
inline constexpr std::uint8_t kAbcMultinameLA = 0x1C;
inline constexpr std::uint8_t kAbcTypeName = 0x1D;

struct AbcNamespace {
  std::uint8_t kind = 0;
  std::uint32_t name = 0;  // string index
};

struct AbcMultiname {
  std::uint8_t kind = 0;
  std::uint32_t ns = 0;      // QName: namespace; Multiname(L): namespace set; TypeName: base name
  std::uint32_t name = 0;    // QName, RTQName, Multiname: string index; TypeName: first parameter in typeParams
  std::uint32_t params = 0;  // TypeName: parameter count
};

// Every pool holds its implicit entry 0, so an index is valid when it is below the size.
struct AbcPools {
  std::vector<std::int32_t> ints{0};
  std::vector<std::uint32_t> uints{0};
  std::vector<double> doubles{0.0};
  std::string stringBytes;                  // every string, one after another
  std::vector<std::uint32_t> stringEnds{0};  // string i is [stringEnds[i-1], stringEnds[i]); 0 is empty
  std::vector<AbcNamespace> namespaces{AbcNamespace{}};
  std::vector<std::uint32_t> nsSetEnds{0};  // members of set i are [nsSetEnds[i-1], nsSetEnds[i])
  std::vector<std::uint32_t> nsSetMembers;
  std::vector<AbcMultiname> multinames{AbcMultiname{}};
  std::vector<std::uint32_t> typeParams;
  // Sizes of the later lists, once their counts are read (methods, metadata, classes).
  std::uint32_t methodCount = 0;
  std::uint32_t metadataCount = 0;
  std::uint32_t classCount = 0;
  // The text of each multiname as a reference writes it, kept from its first
  // use once the pools are complete (WriteConstantPools sizes it): a name is
  // written by many instructions. Short texts only, and no more than
  // kNameCacheBytes in all, so that the cache stays small beside the pools.
  //
  // The form an operand writes after the name (PutMultinameForm) is made of its
  // kind's attribute and the text of the namespace or namespace set it names:
  // those texts are kept the same way, per namespace and per set (far fewer than
  // the names), in kFormCacheBytes.
  struct KeptTexts {
    std::vector<std::uint32_t> end;     // per entry: end of its text in `formBytes` + 1; 0 when not kept
    std::vector<std::uint16_t> length;  // its length
  };
  struct NameCache {
    std::vector<std::uint32_t> end;    // per multiname: end of its text in `bytes` + 1; 0 when not kept
    std::vector<std::uint8_t> length;  // its length
    std::string bytes;
    KeptTexts namespaceForms;  // per namespace: ` namespaceKind="..." namespaceName="..."`
    KeptTexts setForms;        // per namespace set: ` namespaceSet="..."`
    std::string formBytes;
  };
  mutable NameCache names;
  // What each method body belongs to, as the traits, instances, classes and
  // scripts before the bodies name it: the first owner met of each method. One
  // entry per owner read, so no larger than the traits the file holds.
  struct MethodOwner {
    std::uint32_t name = 0;  // multiname of the trait or class; 0 for a script
    std::uint8_t role = 0;   // index into kMethodRoles
  };
  mutable std::unordered_map<std::uint32_t, MethodOwner> methodOwners;
  mutable std::unordered_map<std::uint32_t, std::uint32_t> instanceNames;  // instance index -> multiname
};

// What a method is to its owner, as MethodBody's methodRole writes it.
inline constexpr std::string_view kMethodRoles[] = {"method",  "getter", "setter", "function",
                                                    "instanceInitializer", "classInitializer",
                                                    "scriptInitializer"};

inline constexpr std::size_t kNameCacheBytes = 64 * 1024;
inline constexpr std::size_t kNameCacheLongest = 255;
inline constexpr std::size_t kFormCacheBytes = 16 * 1024;
inline constexpr std::size_t kFormCacheLongest = 2047;

// ` role="text" roleIndex="index"`, a reference whose text is known, at a cursor
// (room for twice the role, the text and 30 characters).
[[gnu::always_inline]] inline Cursor TextRefAt(Cursor p, std::string_view role, std::string_view text,
                                              std::uint32_t index) {
  p = TextAt(TextAt(TextAt(TextAt(TextAt(TextAt(p, " "), role), "=\""), text), "\" "), role);
  return TextAt(UnsignedAt(TextAt(p, "Index=\""), index), "\"");
}

// The text a reference to multiname `index` writes, where it is kept (at most
// kNameCacheLongest bytes); false where it is not, or not yet.
inline bool KeptMultinameText(const AbcPools& pools, std::uint32_t index, std::string_view& text) {
  const AbcPools::NameCache& cache = pools.names;
  if (index >= pools.multinames.size() || cache.end.size() != pools.multinames.size()) return false;
  const std::uint32_t end = cache.end[index];
  if (end == 0) return false;
  text = std::string_view(cache.bytes).substr(end - 1 - cache.length[index], cache.length[index]);
  return true;
}

// The form attributes multiname `index` writes after an operand's reference
// (PutMultinameForm), where they are kept: its kind's attribute and the kept text
// of its namespace or set (at most kFormCacheLongest bytes; empty where the form
// has none). False where a part is not kept, or not yet, and for index 0.
bool KeptMultinameForm(const AbcPools& pools, std::uint32_t index, std::string_view& kind, std::string_view& rest);

// Reads the seven constant pools and writes each as a pool element with its entries.
void WriteConstantPools(RunContext& cx, AbcInput& a, AbcPools& pools);

// Copies bytes of a movie string to the document: as they are, or escaped in
// well-formed mode.
void PutAbcText(RunContext& cx, std::string_view text);

std::string_view AbcString(const AbcPools& pools, std::uint32_t index);

// ` role="text" roleIndex="n"` for a string, namespace (its name) or multiname
// index; an invalid index writes ` roleIndex="n"` and sets `invalid`.
void PutStringRef(RunContext& cx, const AbcPools& pools, std::string_view role, std::uint32_t index, bool& invalid);
void PutNamespaceRef(RunContext& cx, const AbcPools& pools, std::string_view role, std::uint32_t index,
                     bool& invalid);
void PutMultinameRef(RunContext& cx, const AbcPools& pools, std::string_view role, std::uint32_t index,
                     bool& invalid);

// The form of an instruction's multiname operand, after its reference:
// ` multinameKind="Kind"`, then for a QName (QNameA) the namespace it names,
// ` namespaceKind="Kind" namespaceName="name"` (` namespaceName="*"` for any
// namespace), for a Multiname, MultinameL and their attribute forms the set it
// is looked up in, ` namespaceSet="Kind:name Kind:name"` (a member of index 0 as
// "*"; at most 1024 bytes of text, as a reference). The runtime-qualified forms
// (RTQName, RTQNameL and their attribute forms) and a TypeName write their kind
// alone: the name's text says the rest. The namespace's or set's index is the
// pool entry's, not repeated (an Op's namespace and namespaceIndex are
// pushnamespace's operand). Index 0 (any name) and an index outside the pool
// write nothing; so does a namespace or set index outside its pool (the pool's
// entry is marked).
void PutMultinameForm(RunContext& cx, const AbcPools& pools, std::uint32_t index);

// ` role="n"` for an index into a list of `size` entries (methods, classes,
// metadata); sets `invalid` when it is outside.
void PutListIndex(XmlOut& xml, std::string_view role, std::uint32_t index, std::uint32_t size, bool& invalid);

// A constant given by its kind and index (optional parameters, slot values):
// kindAttr (" kind=\"" or " valueKind=\"") + "Int\" value=\"5\" valueIndex=\"3\""; True, False, Null and Undefined
// write their value without looking the index up.
void PutAbcConstant(RunContext& cx, const AbcPools& pools, std::string_view kindAttr, std::uint8_t kind,
                    std::uint32_t index, bool& invalid);

// ` invalid="true"` when set.
void PutInvalidMark(XmlOut& xml, bool invalid);

// How many runtime parts (namespace, name) an instruction's multiname takes from
// the operand stack: 0, 1 or 2.
int MultinameRuntimeParts(const AbcPools& pools, std::uint32_t index);

}  // namespace corvanta
