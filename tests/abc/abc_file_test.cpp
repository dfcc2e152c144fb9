/*
 * Checks how a tag holding an ABC file becomes an XML document and a side file. The tests build
 * the file byte by byte with AbcBytes, wrap it as a tag body and pass it to RunAbcTag, which
 * returns the document, the side file's bytes and the overrun count. One class file serves the
 * complete, classic-mode and truncated runs; the others build their own bytes. Fields carry no
 * labels, so only their order gives them meaning: version, seven pools, then methods, metadata,
 * classes, scripts and bodies.
 */
#include <gtest/gtest.h>

#include <string>

#include "abc/abc_run.h"

namespace corvanta::test {
namespace {

// Pools for a class Main with a method run(x:int): strings, the public
// namespace, and the names Main, int, run and x.
AbcBytes ClassPools() {
  // A pool's count is one more than the entries stored, because entry 0 is implied and takes no
  // bytes: 2 announces the single integer 7, and 6 the five strings. An empty pool is just 0.
  AbcBytes a;
  a.U30(2).S32(7);    // integers: 7
  a.U30(0);           // unsigned integers
  a.U30(0);           // doubles
  // The empty string is stored as entry 1 so that the public namespace can name it, which puts
  // Main at 2 and x at 5. The truncation test cuts at fixed byte offsets, so changing a string
  // here moves its cuts.
  a.U30(6).StringInfo("").StringInfo("Main").StringInfo("int").StringInfo("run").StringInfo("x");
  a.U30(2).U8(0x16).U30(1);  // the public namespace
  a.U30(0);                  // namespace sets
  // Each name is a QName (0x07) in namespace 1, and its number is one below its string's: run is
  // multiname 3 but string 4.
  a.U30(5);
  a.U8(0x07).U30(1).U30(2);  // 1 Main
  a.U8(0x07).U30(1).U30(3);  // 2 int
  a.U8(0x07).U30(1).U30(4);  // 3 run
  a.U8(0x07).U30(1).U30(5);  // 4 x
  return a;
}

// A class Main with a constructor (method 0), a class initializer (method 1) and
// a method run(x:int):int (method 2) that returns x; a script (method 3) that
// defines the class.
AbcBytes ClassWithMethod() {
  AbcBytes a;
  a.Version().Append(ClassPools());
  // Methods are numbered from 0 with no implied entry, so inserting a record shifts the numbers
  // that the class, script and body below use.
  a.U30(4);
  a.U30(0).U30(0).U30(0).U8(0);
  a.U30(0).U30(0).U30(0).U8(0);
  // In order: one parameter, return type 2, parameter type 2, name 4, flags, parameter name 5.
  // Types index the multinames, while both names index the strings. Without flag 0x80 the final 5
  // would be read as the next method's parameter count.
  a.U30(1).U30(2).U30(2).U30(4).U8(0x80).U30(5);  // run(x:int):int, with the parameter's name
  a.U30(0).U30(0).U30(0).U8(0);
  a.U30(0);                                         // no metadata
  // This count covers two runs of records, first the instances and then the class parts; no second
  // count stands between them.
  a.U30(1);                                         // one class
  a.U30(1).U30(0).U8(0x01).U30(0).U30(0);           // instance Main: sealed, no interface, initializer 0
  a.U30(1).U30(3).U8(0x01).U30(0).U30(2);           // trait run: method 2
  a.U30(1).U30(0);                                  // class part: initializer 1, no traits
  a.U30(1).U30(3).U30(1).U30(1).U8(0x04).U30(1).U30(0);  // script 3 with the class trait Main
  a.U30(1);                                              // one body: run
  // Method 2, maxStack 1, localCount 2, scope depths 0 and 1, two code bytes, no exceptions, no
  // traits. Local 0 is the receiver and local 1 is x, so returning x needs two locals and one
  // stack place.
  a.U30(2).U30(1).U30(2).U30(0).U30(1).U30(2).U8(0xD1).U8(0x48).U30(0).U30(0);
  return a;
}

TEST(AbcFile, ClassWithAMethodIsWrittenInFileOrder) {
  const AbcRun run = RunAbcTag(82, DoAbcBody(ClassWithMethod(), "frame1", 1));
  // The size is the ABC file plus 11 bytes: four of flags and seven for "frame1" with its
  // terminating zero.
  EXPECT_TRUE(SameText(run.xml, Lines({
      R"(<DoABC pos="0" size=")" + std::to_string(ClassWithMethod().size() + 11) + R"(")",
      R"(    lazyInitialize="true")",
      R"(    name="frame1")",
      R"(    abcFileName="movie_0.abc")",
      R"(    minorVersion="16")",
      R"(    majorVersion="46" >)",
      R"(<IntegerPool count="2" >)",
      R"(<IntegerConst index="1" value="7" />)",
      R"(</IntegerPool >)",
      R"(<UintPool count="0" >)",
      R"(</UintPool >)",
      R"(<DoublePool count="0" >)",
      R"(</DoublePool >)",
      R"(<StringPool count="6" >)",
      R"(<StringConst index="1" value="" />)",
      R"(<StringConst index="2" value="Main" />)",
      R"(<StringConst index="3" value="int" />)",
      R"(<StringConst index="4" value="run" />)",
      R"(<StringConst index="5" value="x" />)",
      R"(</StringPool >)",
      R"(<NamespacePool count="2" >)",
      R"(<Namespace index="1" kind="PackageNamespace" name="" nameIndex="1" />)",
      R"(</NamespacePool >)",
      R"(<NamespaceSetPool count="0" >)",
      R"(</NamespaceSetPool >)",
      R"(<MultinamePool count="5" >)",
      R"(<Multiname index="1" kind="QName" namespace="" namespaceIndex="1" name="Main" nameIndex="2" />)",
      R"(<Multiname index="2" kind="QName" namespace="" namespaceIndex="1" name="int" nameIndex="3" />)",
      R"(<Multiname index="3" kind="QName" namespace="" namespaceIndex="1" name="run" nameIndex="4" />)",
      R"(<Multiname index="4" kind="QName" namespace="" namespaceIndex="1" name="x" nameIndex="5" />)",
      R"(</MultinamePool >)",
      R"(<MethodList count="4" >)",
      R"(<Method index="0" paramCount="0" returnType="*" returnTypeIndex="0" name="" nameIndex="0" />)",
      R"(<Method index="1" paramCount="0" returnType="*" returnTypeIndex="0" name="" nameIndex="0" />)",
      R"(<Method index="2" paramCount="1" returnType="int" returnTypeIndex="2" name="run" nameIndex="4" hasParamNames="true" >)",
      R"(<MethodParam type="int" typeIndex="2" />)",
      R"(<ParamName name="x" nameIndex="5" />)",
      R"(</Method >)",
      R"(<Method index="3" paramCount="0" returnType="*" returnTypeIndex="0" name="" nameIndex="0" />)",
      R"(</MethodList >)",
      R"(<MetadataList count="0" >)",
      R"(</MetadataList >)",
      R"(<InstanceList count="1" >)",
      R"(<Instance index="0" name="Main" nameIndex="1" superName="*" superNameIndex="0" sealed="true" interfaceCount="0" initializer="0" >)",
      R"(<Traits count="1" >)",
      R"(<Trait name="run" nameIndex="3" kind="Method" dispId="0" method="2" />)",
      R"(</Traits >)",
      R"(</Instance >)",
      R"(</InstanceList >)",
      R"(<ClassList count="1" >)",
      R"(<Class index="0" initializer="1" >)",
      R"(<Traits count="0" />)",
      R"(</Class >)",
      R"(</ClassList >)",
      R"(<ScriptList count="1" >)",
      R"(<Script index="0" initializer="3" >)",
      R"(<Traits count="1" >)",
      R"(<Trait name="Main" nameIndex="1" kind="Class" slotId="1" class="0" />)",
      R"(</Traits >)",
      R"(</Script >)",
      R"(</ScriptList >)",
      R"(<MethodBodyList count="1" >)",
      R"(<MethodBody method="2" methodRole="method" methodName="run" methodNameIndex="3" maxStack="1" localCount="2" initScopeDepth="0" maxScopeDepth="1" codeLength="2" >)",
      R"(<Op offset="0" stack="0" scope="0" opcode="getlocal1" />)",
      R"(<Op offset="1" stack="1" scope="0" opcode="returnvalue" />)",
      R"(<Exceptions count="0" />)",
      R"(<Traits count="0" />)",
      R"(</MethodBody >)",
      R"(</MethodBodyList >)",
      R"(</DoABC >)",
  })));
  // The side file holds the ABC file byte for byte.
  const AbcBytes abc = ClassWithMethod();
  EXPECT_EQ(run.sideFile, std::string(abc.bytes.begin(), abc.bytes.end()));
}

TEST(AbcFile, EarlyFormHasNoFlagsAndNoName) {
  // Four version bytes, seven empty pools and five empty lists make the 16 bytes expected as the
  // size, so nothing precedes the ABC file in this form.
  const AbcBytes abc = AbcBytes().Version(16, 46).EmptyPools().NoMethodsToBodies();
  const AbcRun run = RunAbcTag(72, EarlyDoAbcBody(abc));
  // Comparing everything before the first pool makes a stray lazyInitialize or name line fail the
  // test.
  EXPECT_EQ(run.xml.substr(0, run.xml.find("<IntegerPool")),
            Lines({R"(<DoABC pos="0" size="16")", R"(    abcFileName="movie_0.abc")", R"(    minorVersion="16")",
                   R"(    majorVersion="46" >)"}));
  EXPECT_NE(run.xml.find("</MethodBodyList >\r\n</DoABC >\r\n"), std::string::npos);
  EXPECT_EQ(run.sideFile, std::string(abc.bytes.begin(), abc.bytes.end()));
}

TEST(AbcFile, EmptyPayloadClosesTheElementAndWritesAnEmptySideFile) {
  // Four flag bytes and the empty name's terminator give the size of 5. With no version to read,
  // the element has no version attributes and closes itself.
  const AbcRun run = RunAbcTag(82, DoAbcBody(AbcBytes(), "", 0));
  EXPECT_EQ(run.xml, Lines({R"(<DoABC pos="0" size="5")", R"(    name="")", R"(    abcFileName="movie_0.abc" />)"}));
  // The side file's text is empty both when the file is missing and when it has no bytes, so only
  // this flag proves that it was created.
  EXPECT_TRUE(run.sideFileWritten);
  EXPECT_EQ(run.sideFile, "");
}

TEST(AbcFile, ClassicModeWritesNothingAndNoSideFile) {
  const AbcRun run = RunAbcTag(82, DoAbcBody(ClassWithMethod()), false);
  EXPECT_EQ(run.xml, "");
  EXPECT_FALSE(run.sideFileWritten);
}

// A payload that ends inside a list: each row cuts the class file at a place
// and gives the last lines the document must end with.
TEST(AbcFile, TruncatedFileEndsAtTheTagsEnd) {
  const AbcBytes whole = ClassWithMethod();
  struct Case {
    const char* name;
    std::size_t keep;  // bytes of the ABC file kept
    std::string tail;  // the document's last lines
  };
  // Keeping 3 bytes leaves the low byte of 46, enough for the major version. Keeping 17 ends after
  // the first letter of "int", hence the value "i". Keeping 45 ends after method 0's parameter
  // count and return type, so its name attributes are absent. Dropping the last 3 removes
  // returnvalue and the two closing counts, while codeLength still says 2.
  const Case cases[] = {
      {"inside the version", 3, Lines({R"(    minorVersion="16")", R"(    majorVersion="46" >)", "</DoABC >"})},
      {"inside the string pool", 17,
       Lines({R"(<StringPool count="6" >)", R"(<StringConst index="1" value="" />)", R"(<StringConst index="2" value="Main" />)",
              R"(<StringConst index="3" value="i" />)", "</StringPool >", "</DoABC >"})},
      {"inside the method list", 45,
       Lines({R"(<MethodList count="4" >)", R"(<Method index="0" paramCount="0" returnType="*" returnTypeIndex="0" />)",
              "</MethodList >", "</DoABC >"})},
      {"inside a body's code", whole.size() - 3,
       Lines({R"(<MethodBody method="2" methodRole="method" methodName="run" methodNameIndex="3" maxStack="1" localCount="2" initScopeDepth="0" maxScopeDepth="1" codeLength="2" >)",
              R"(<Op offset="0" stack="0" scope="0" opcode="getlocal1" />)", "</MethodBody >", "</MethodBodyList >",
              "</DoABC >"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbcBytes cut;
    cut.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(c.keep));
    const AbcRun run = RunAbcTag(82, DoAbcBody(cut));
    // If the document were shorter than the tail, the unsigned subtraction below would wrap and
    // substr would throw, so the test stops here instead.
    ASSERT_GE(run.xml.size(), c.tail.size());
    EXPECT_EQ(run.xml.substr(run.xml.size() - c.tail.size()), c.tail);
    EXPECT_EQ(run.sideFile, std::string(cut.bytes.begin(), cut.bytes.end()));
  }
}

// Counts that claim more entries than the tag holds end at the tag's end at once,
// without reserving for them.
TEST(AbcFile, HugeCountsEndAtTheTagsEnd) {
  AbcBytes abc;
  abc.Version().U30(0x3FFFFFFF).S32(1);
  const AbcRun run = RunAbcTag(82, DoAbcBody(abc));
  EXPECT_NE(run.xml.find(Lines({R"(<IntegerPool count="1073741823" >)", R"(<IntegerConst index="1" value="1" />)",
                                 "</IntegerPool >", "</DoABC >"})),
            std::string::npos);
}

// Every pool and list of the file claiming 65,535 entries where the payload holds
// one (or none): the list stops at the payload's end, the document stays small,
// and the tag counts as read past its end.
TEST(AbcFile, CountsPastThePayloadStopEveryList) {
  const auto zeros = [](int n) {
    AbcBytes b;
    // A zero takes one byte, so n zeros serve as n empty pools or lists, or as n zero fields of a
    // record.
    for (int i = 0; i < n; ++i) b.U30(0);
    return b;
  };
  struct Case {
    const char* name;
    AbcBytes abc;
    const char* open;  // the list's opening line
  };
  // Zeros ahead of the large count stand for the empty pools or lists before it. In the last row
  // four zeros skip methods, metadata, classes and scripts, and the eight after the count form one
  // whole body, from its method number to its trait count.
  const Case cases[] = {
      {"integer pool", AbcBytes().Version().U30(65535).S32(7), "<IntegerPool count=\"65535\" >"},
      {"uint pool", AbcBytes().Version().Append(zeros(1)).U30(65535).U30(7), "<UintPool count=\"65535\" >"},
      {"double pool", AbcBytes().Version().Append(zeros(2)).U30(65535).D64(1.5), "<DoublePool count=\"65535\" >"},
      {"string pool", AbcBytes().Version().Append(zeros(3)).U30(65535).StringInfo("a"), "<StringPool count=\"65535\" >"},
      {"namespace pool", AbcBytes().Version().Append(zeros(4)).U30(65535).U8(0x08).U30(0),
       "<NamespacePool count=\"65535\" >"},
      {"namespace set pool", AbcBytes().Version().Append(zeros(5)).U30(65535).U30(0), "<NamespaceSetPool count=\"65535\" >"},
      {"multiname pool", AbcBytes().Version().Append(zeros(6)).U30(65535).U8(0x07).U30(0).U30(0),
       "<MultinamePool count=\"65535\" >"},
      {"method list", AbcBytes().Version().EmptyPools().U30(65535).Append(zeros(3)).U8(0), "<MethodList count=\"65535\" >"},
      {"metadata list", AbcBytes().Version().EmptyPools().U30(0).U30(65535).U30(0).U30(0),
       "<MetadataList count=\"65535\" >"},
      {"instance list", AbcBytes().Version().EmptyPools().U30(0).U30(0).U30(65535), "<InstanceList count=\"65535\" >"},
      {"script list", AbcBytes().Version().EmptyPools().Append(zeros(3)).U30(65535).U30(0).U30(0),
       "<ScriptList count=\"65535\" >"},
      {"method body list", AbcBytes().Version().EmptyPools().Append(zeros(4)).U30(65535).Append(zeros(8)),
       "<MethodBodyList count=\"65535\" >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AbcRun run = RunAbcTag(82, DoAbcBody(c.abc));
    EXPECT_NE(run.xml.find(std::string(c.open) + "\r\n"), std::string::npos) << run.xml;
    // Even short lines for some 65,000 entries would far exceed this, so the limit shows that the
    // loop stopped early.
    EXPECT_LT(run.xml.size(), 1024u);
    EXPECT_EQ(run.xml.substr(run.xml.size() - 11), "</DoABC >\r\n");
    EXPECT_EQ(run.overrunTags, 1u);
  }
  // A file whose lists end with the payload is not counted.
  EXPECT_EQ(RunAbcTag(82, DoAbcBody(AbcBytes().Version().EmptyPools().NoMethodsToBodies())).overrunTags, 0u);
}

TEST(AbcFile, IndicesOutsideTheirListsAreMarkedAndNeverFollowed) {
  AbcBytes a;
  // These pools set the limits for the indices below: one integer, five strings, one namespace and
  // four multinames. Enlarging them could make a bad index valid.
  a.Version().Append(ClassPools());
  a.U30(1).U30(1).U30(99).U30(40).U30(77).U8(0x08).U30(1).U30(9).U8(0x03);  // method 0: bad types, name, optional
  a.U30(0);
  a.U30(1);
  // Super name 2 is in range, so its text "int" still appears on the line marked invalid. Flag
  // 0x08 makes 60 a protected namespace; without it 60 would be read as the interface count.
  // Initializer 5 is bad because only method 0 exists.
  a.U30(50).U30(2).U8(0x08).U30(60).U30(1).U30(70).U30(5);  // instance: bad name, namespace, interface, initializer
  a.U30(2).U30(3).U8(0x01).U30(0).U30(8).U30(4).U8(0x04).U30(0).U30(3);  // traits: method 8, class 3
  a.U30(0).U30(0);
  a.U30(0).U30(0);
  const AbcRun run = RunAbcTag(82, DoAbcBody(a));
  // An index without a target keeps its number but loses its text, so returnTypeIndex="99" stands
  // without a returnType.
  for (const char* line : {
           R"(<Method index="0" paramCount="1" returnTypeIndex="99" nameIndex="77" hasOptional="true" optionalCount="1" invalid="true" >)",
           R"(<MethodParam typeIndex="40" invalid="true" />)",
           R"(<OptionalValue kind="Int" valueIndex="9" invalid="true" />)",
           R"(<Instance index="0" nameIndex="50" superName="int" superNameIndex="2" protectedNs="true" protectedNamespaceIndex="60" interfaceCount="1" initializer="5" invalid="true" >)",
           R"(<Interface nameIndex="70" invalid="true" />)",
           R"(<Trait name="run" nameIndex="3" kind="Method" dispId="0" method="8" invalid="true" />)",
           R"(<Trait name="x" nameIndex="4" kind="Class" slotId="0" class="3" invalid="true" />)",
       }) {
    EXPECT_NE(run.xml.find(std::string(line) + "\r\n"), std::string::npos) << line;
  }
}

// Records of a kind the format does not define have no known layout: the element
// is written with the kind's number and the file ends there.
TEST(AbcFile, UnknownKindsEndTheFile) {
  struct Case {
    const char* name;
    AbcBytes abc;
    std::string tail;
  };
  AbcBytes multiname;
  // Six empty pools lead to a multiname count of 3, meaning two entries: a QName of zeros, then
  // kind 0x42, written as 66.
  multiname.Version().U30(0).U30(0).U30(0).U30(0).U30(0).U30(0).U30(3).U8(0x07).U30(0).U30(0).U8(0x42).U30(1);
  AbcBytes trait;
  // The script has initializer 0 and one trait, with name 0 and kind 0x0B, written as 11. No body
  // list follows in the document, as reading ends there.
  trait.Version().EmptyPools().U30(0).U30(0).U30(0).U30(1).U30(0).U30(1).U30(0).U8(0x0B).U30(0);
  const Case cases[] = {
      {"multiname kind", multiname,
       Lines({R"(<Multiname index="1" kind="QName" namespace="*" namespaceIndex="0" name="" nameIndex="0" />)",
              R"(<Multiname index="2" kind="66" />)", "</MultinamePool >", "</DoABC >"})},
      {"trait kind", trait,
       Lines({R"(<Traits count="1" >)", R"(<Trait name="*" nameIndex="0" kind="11" />)", "</Traits >", "</Script >",
              "</ScriptList >", "</DoABC >"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AbcRun run = RunAbcTag(82, DoAbcBody(c.abc));
    ASSERT_GE(run.xml.size(), c.tail.size());
    EXPECT_EQ(run.xml.substr(run.xml.size() - c.tail.size()), c.tail);
    // The side file includes the bytes after the unknown kind, so it does not depend on how far
    // the parsing got.
    EXPECT_EQ(run.sideFile, std::string(c.abc.bytes.begin(), c.abc.bytes.end()));
  }
}

TEST(AbcFile, MetadataPairsKeysWithValues) {
  AbcBytes a;
  a.Version().U30(0).U30(0).U30(0);
  a.U30(5).StringInfo("Event").StringInfo("name").StringInfo("type").StringInfo("change");
  a.U30(0).U30(0).U30(0);
  a.U30(0);
  // All keys come before all values, so the pairs are 2 with 4 and 3 with 0. Reading the indices
  // as alternating pairs would wrongly give "type" as the value of "name".
  a.U30(1).U30(1).U30(2).U30(2).U30(3).U30(4).U30(0);  // keys name, type; values change, ""
  a.U30(0).U30(0).U30(0);
  const AbcRun run = RunAbcTag(82, DoAbcBody(a));
  EXPECT_NE(run.xml.find(Lines({
                R"(<MetadataList count="1" >)",
                R"(<Metadata index="0" name="Event" nameIndex="1" itemCount="2" >)",
                R"(<MetadataItem key="name" keyIndex="2" value="change" valueIndex="4" />)",
                R"(<MetadataItem key="type" keyIndex="3" value="" valueIndex="0" />)",
                "</Metadata >",
                "</MetadataList >",
            })),
            std::string::npos);
}

TEST(AbcFile, WellFormedModeEscapesNamesAndStrings) {
  AbcBytes a;
  a.Version().U30(0).U30(0).U30(0).U30(2).StringInfo("a<\"&>");
  a.U30(2).U8(0x08).U30(1).U30(0).U30(0);
  a.NoMethodsToBodies();
  // The last two arguments select the extended and well-formed modes. Escaping is checked on three
  // paths: the tag's own name, a string's pool entry, and a namespace that refers to that string.
  const AbcRun run = RunAbcTag(82, DoAbcBody(a, "<frame>"), true, true);
  EXPECT_NE(run.xml.find(R"(    name="&lt;frame&gt;")"), std::string::npos);
  EXPECT_NE(run.xml.find(R"(<StringConst index="1" value="a&lt;&quot;&amp;&gt;" />)"), std::string::npos);
  EXPECT_NE(run.xml.find(R"(<Namespace index="1" kind="Namespace" name="a&lt;&quot;&amp;&gt;" nameIndex="1" />)"),
            std::string::npos);
}

}  // namespace
}  // namespace corvanta::test
