/*
 * Checks how the constant pools of an ABC file are written and how an entry that refers to others
 * spells out their text. PoolLines completes the given pools into a file, runs it as a tag and
 * cuts one pool's element out of the document for comparison. Numbers and Names supply the
 * surrounding pools, so a table row holds little more than the bytes it is about. The last test
 * builds a whole file itself, because it needs a trait that refers to a multiname.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "abc/abc_run.h"

namespace corvanta::test {
namespace {

// The document lines of one pool, from its opening line to its closing one.
std::string PoolLines(const AbcBytes& pools, const std::string& pool) {
  AbcBytes abc;
  // The argument must hold all seven pools, because the counts of the empty lists follow at once.
  // With a pool left out, the method list's zero would be read as that pool's count.
  abc.Version().Append(pools).NoMethodsToBodies();
  // Both marks are only the beginnings of lines, since the opening line goes on with its count
  // attribute.
  return LinesBetween(RunAbcTag(82, DoAbcBody(abc)).xml, "<" + pool, "</" + pool);
}

struct PoolCase {
  const char* name;
  AbcBytes pools;    // the seven pools, from the integers on
  const char* pool;  // the pool element compared
  std::string lines;
};

// Pools with entries up to the strings and the rest empty.
AbcBytes Numbers(const AbcBytes& ints, const AbcBytes& uints, const AbcBytes& doubles) {
  // The four zeros are the empty string, namespace, namespace set and multiname pools.
  return AbcBytes().Append(ints).Append(uints).Append(doubles).U30(0).U30(0).U30(0).U30(0);
}

// Strings "", "ns", "a", "b"; namespaces 1 (public, "") and 2 (private "ns");
// one set {1, 2}; then the given multiname pool.
AbcBytes Names(const AbcBytes& multinames) {
  AbcBytes a;
  a.U30(0).U30(0).U30(0);
  a.U30(5).StringInfo("").StringInfo("ns").StringInfo("a").StringInfo("b");
  a.U30(3).U8(0x16).U30(1).U8(0x05).U30(2);
  // The first 2 is the pool's count, meaning one set; the second is the number of members in that
  // set, followed by the members 1 and 2.
  a.U30(2).U30(2).U30(1).U30(2);
  return a.Append(multinames);
}

TEST(AbcPools, EntriesAreWrittenWithTheirIndices) {
  // Raw bytes pin the integer forms: 0x98 0x75 gives 24 + 117 * 128 = 15000. An unknown namespace
  // kind does not end the pool, and the entry after it is still read. In the multiname rows, a
  // type parameter of 11 in a pool of count 12 is in range but names the entry still being read,
  // so it has no text and no invalid mark; 50 in a pool of count 4 gets the mark.
  const PoolCase cases[] = {
      {"integers: short forms zero-extended, negatives only in the five-byte form, the extremes",
       Numbers(AbcBytes().U30(7).Raw({0x7F}).S32(-1).S32(std::numeric_limits<std::int32_t>::min()).S32(2147483647).Raw({0x40}).Raw({0x98, 0x75}),
               AbcBytes().U30(0), AbcBytes().U30(0)),
       "IntegerPool",
       Lines({R"(<IntegerPool count="7" >)", R"(<IntegerConst index="1" value="127" />)",
              R"(<IntegerConst index="2" value="-1" />)", R"(<IntegerConst index="3" value="-2147483648" />)",
              R"(<IntegerConst index="4" value="2147483647" />)", R"(<IntegerConst index="5" value="64" />)",
              R"(<IntegerConst index="6" value="15000" />)", "</IntegerPool >"})},
      {"unsigned integers up to 32 bits",
       Numbers(AbcBytes().U30(0), AbcBytes().U30(3).U30(0).U30(0xFFFFFFFFu), AbcBytes().U30(0)), "UintPool",
       Lines({R"(<UintPool count="3" >)", R"(<UintConst index="1" value="0" />)",
              R"(<UintConst index="2" value="4294967295" />)", "</UintPool >"})},
      {"doubles read back to the same value",
       Numbers(AbcBytes().U30(0), AbcBytes().U30(0),
               AbcBytes().U30(6).D64(0.1).D64(-0.0).D64(1e300).D64(std::numeric_limits<double>::infinity()).D64(
                   5e-324)),
       "DoublePool",
       Lines({R"(<DoublePool count="6" >)", R"(<DoubleConst index="1" value="0.1" />)",
              R"(<DoubleConst index="2" value="-0" />)", R"(<DoubleConst index="3" value="1e+300" />)",
              R"(<DoubleConst index="4" value="inf" />)", R"(<DoubleConst index="5" value="5e-324" />)",
              "</DoublePool >"})},
      {"namespaces by kind, an unknown kind by its number, a name outside the strings",
       AbcBytes().U30(0).U30(0).U30(0).U30(2).StringInfo("p").U30(10)
           .U8(0x08).U30(1).U8(0x16).U30(1).U8(0x17).U30(1).U8(0x18).U30(1).U8(0x19).U30(1)
           .U8(0x1A).U30(1).U8(0x05).U30(1).U8(0x33).U30(0).U8(0x08).U30(2)
           .U30(0).U30(0),
       "NamespacePool",
       Lines({R"(<NamespacePool count="10" >)",
              R"(<Namespace index="1" kind="Namespace" name="p" nameIndex="1" />)",
              R"(<Namespace index="2" kind="PackageNamespace" name="p" nameIndex="1" />)",
              R"(<Namespace index="3" kind="PackageInternalNs" name="p" nameIndex="1" />)",
              R"(<Namespace index="4" kind="ProtectedNamespace" name="p" nameIndex="1" />)",
              R"(<Namespace index="5" kind="ExplicitNamespace" name="p" nameIndex="1" />)",
              R"(<Namespace index="6" kind="StaticProtectedNs" name="p" nameIndex="1" />)",
              R"(<Namespace index="7" kind="PrivateNs" name="p" nameIndex="1" />)",
              R"(<Namespace index="8" kind="51" name="" nameIndex="0" />)",
              R"(<Namespace index="9" kind="Namespace" nameIndex="2" invalid="true" />)", "</NamespacePool >"})},
      {"namespace sets with a member outside the namespaces", Names(AbcBytes().U30(0)), "NamespaceSetPool",
       Lines({R"(<NamespaceSetPool count="2" >)", R"(<NamespaceSet index="1" count="2" >)",
              R"(<NamespaceSetMember namespace="" namespaceIndex="1" />)", R"(<NamespaceSetMember namespace="ns" namespaceIndex="2" />)",
              "</NamespaceSet >", "</NamespaceSetPool >"})},
      {"every multiname kind, attribute forms with @",
       Names(AbcBytes().U30(12)
                 .U8(0x07).U30(2).U30(3)   // 1 QName ns:a
                 .U8(0x0D).U30(1).U30(4)   // 2 QNameA @b
                 .U8(0x0F).U30(3)          // 3 RTQName a
                 .U8(0x10).U30(4)          // 4 RTQNameA @b
                 .U8(0x11)                 // 5 RTQNameL
                 .U8(0x12)                 // 6 RTQNameLA
                 .U8(0x09).U30(3).U30(1)   // 7 Multiname a in set 1
                 .U8(0x0E).U30(4).U30(1)   // 8 MultinameA @b
                 .U8(0x1B).U30(1)          // 9 MultinameL
                 .U8(0x1C).U30(1)          // 10 MultinameLA
                 .U8(0x1D).U30(1).U30(2).U30(3).U30(11)),  // 11 TypeName ns:a.<a,(forward 11)>
       "MultinamePool",
       Lines({R"(<MultinamePool count="12" >)",
              R"(<Multiname index="1" kind="QName" namespace="ns" namespaceIndex="2" name="a" nameIndex="3" />)",
              R"(<Multiname index="2" kind="QNameA" namespace="" namespaceIndex="1" name="b" nameIndex="4" />)",
              R"(<Multiname index="3" kind="RTQName" name="a" nameIndex="3" />)",
              R"(<Multiname index="4" kind="RTQNameA" name="b" nameIndex="4" />)",
              R"(<Multiname index="5" kind="RTQNameL" />)",
              R"(<Multiname index="6" kind="RTQNameLA" />)",
              R"(<Multiname index="7" kind="Multiname" name="a" nameIndex="3" namespaceSetIndex="1" />)",
              R"(<Multiname index="8" kind="MultinameA" name="b" nameIndex="4" namespaceSetIndex="1" />)",
              R"(<Multiname index="9" kind="MultinameL" namespaceSetIndex="1" />)",
              R"(<Multiname index="10" kind="MultinameLA" namespaceSetIndex="1" />)",
              R"(<Multiname index="11" kind="TypeName" name="ns:a" nameIndex="1" parameterCount="2" >)",
              R"(<TypeParam name="a" nameIndex="3" />)", R"(<TypeParam nameIndex="11" />)", "</Multiname >",
              "</MultinamePool >"})},
      {"multinames naming entries outside their pools",
       Names(AbcBytes().U30(4).U8(0x07).U30(9).U30(3).U8(0x09).U30(30).U30(5).U8(0x1D).U30(40).U30(1).U30(50)),
       "MultinamePool",
       Lines({R"(<MultinamePool count="4" >)",
              R"(<Multiname index="1" kind="QName" namespaceIndex="9" name="a" nameIndex="3" invalid="true" />)",
              R"(<Multiname index="2" kind="Multiname" nameIndex="30" namespaceSetIndex="5" invalid="true" />)",
              R"(<Multiname index="3" kind="TypeName" nameIndex="40" parameterCount="1" invalid="true" >)",
              R"(<TypeParam nameIndex="50" invalid="true" />)", "</Multiname >", "</MultinamePool >"})},
  };
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing text also checks what a numeric comparison would miss, such as the sign of -0.
    EXPECT_TRUE(SameText(PoolLines(c.pools, c.pool), c.lines));
  }
}

// A reference writes at most 1024 bytes of its text; the pool entry is whole.
TEST(AbcPools, LongStringsAreCutInReferencesOnly) {
  // At 2000 bytes the text is well over the 1024 that a reference may write, and its length needs
  // two bytes in the file.
  const std::string text(2000, 'q');
  AbcBytes pools;
  // The one multiname is an RTQName (0x0F), which has a name but no namespace, so the cut string
  // is the only text on its line.
  pools.U30(0).U30(0).U30(0).U30(2).StringInfo(text).U30(0).U30(0).U30(2).U8(0x0F).U30(1);
  const std::string strings = PoolLines(pools, "StringPool");
  EXPECT_NE(strings.find(R"(<StringConst index="1" value=")" + text + R"(" />)"), std::string::npos);
  // The three dots come on top of the 1024 bytes, so the attribute's value is 1027 bytes long.
  EXPECT_EQ(PoolLines(pools, "MultinamePool"),
            Lines({R"(<MultinamePool count="2" >)",
                   R"(<Multiname index="1" kind="RTQName" name=")" + text.substr(0, 1024) + R"(..." nameIndex="1" />)",
                   "</MultinamePool >"}));
}

// Type names that name each other are written to a bounded depth.
TEST(AbcPools, TypeNamesThatNameEachOtherStayShort) {
  AbcBytes abc;
  // Entry 1 is type 2 with parameter 1, and entry 2 is type 1 with parameter 2. Each name contains
  // both names again, so writing them out in full would never end, and every further level allowed
  // can double the text.
  abc.Version().Append(Names(AbcBytes().U30(3).U8(0x1D).U30(2).U30(1).U30(1).U8(0x1D).U30(1).U30(1).U30(2)));
  // The script's initializer is 0, so one method must exist for that index to be in range.
  abc.U30(1).U30(0).U30(0).U30(0).U8(0);          // one method
  abc.U30(0).U30(0);                              // no metadata, no class
  // After the name come kind 0x00 for a slot, then slot id, type and value index, all 0. A value
  // index of 0 has no kind byte after it, so the next byte is the body count.
  abc.U30(1).U30(0).U30(1).U30(1).U8(0x00).U30(0).U30(0).U30(0);  // a script with a slot named 1
  abc.U30(0);
  const std::string xml = RunAbcTag(82, DoAbcBody(abc)).xml;
  // The space after Trait keeps the search from stopping at the enclosing Traits element.
  const std::size_t at = xml.find("<Trait name=\"");
  // Without a match, substr would be given npos as its start and throw, so the test has to stop
  // here.
  ASSERT_NE(at, std::string::npos);
  const std::string line = xml.substr(at, xml.find("\r\n", at) - at);
  EXPECT_LT(line.size(), 200u) << line;
  // The pattern begins with the quote that ends the name, which shows that the attribute is closed
  // properly and the rest of the line follows even when the name is cut short.
  EXPECT_NE(line.find(R"(" nameIndex="1" kind="Slot")"), std::string::npos) << line;
}

}  // namespace
}  // namespace corvanta::test
