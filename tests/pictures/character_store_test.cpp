// The character store: drawings kept by id within a byte limit, the oldest
// dropped past it, characters placed from it or as the image of their file.
#include "pictures/character_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "pictures/shape_picture.h"
#include "support/test_run.h"

namespace corvanta {
namespace {

std::string Placed(const CharacterStore& store, std::initializer_list<std::uint16_t> ids) {
  SvgText svg;
  CharacterUses defined;
  for (const std::uint16_t id : ids) PutCharacterUse(svg, store, defined, id, "");
  return svg.text;
}

TEST(CharacterStore, PastTheLimitTheOldestDrawingsGoAndArePlacedAsTheirFiles) {
  CharacterStore store(10);
  store.fileBase = "movie";
  KeepCharacter(store, 1, CharacterKind::kShape, {0, 20, 0, 40}, "<a/>");
  KeepCharacter(store, 2, CharacterKind::kShape, {-20, 20, 0, 20}, "<bb/>");
  KeepCharacter(store, 3, CharacterKind::kMorph, {0, 20, 0, 20}, "<c/>");  // 4 + 5 + 4 > 10: 1 goes
  KeepCharacter(store, 4, CharacterKind::kShape, {0, 20, 0, 20}, "<longer than ten/>");  // never kept
  EXPECT_EQ(FindDrawing(store, 1), nullptr);
  ASSERT_NE(FindDrawing(store, 2), nullptr);
  ASSERT_NE(FindDrawing(store, 3), nullptr);
  EXPECT_EQ(FindDrawing(store, 4), nullptr);
  EXPECT_EQ(store.bytes, 9u);
  EXPECT_EQ(store.dropped, 2u);
  EXPECT_EQ(Placed(store, {1, 3, 4, 9, 3}),
            "<defs><g id=\"c1\"><image href=\"movie_shape1.svg\" x=\"0\" y=\"0\" width=\"20\" height=\"40\" "
            "preserveAspectRatio=\"none\"/></g></defs>\n<use href=\"#c1\"/>\n"
            "<defs><g id=\"c3\"><c/></g></defs>\n<use href=\"#c3\"/>\n"
            "<defs><g id=\"c4\"><image href=\"movie_shape4.svg\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" "
            "preserveAspectRatio=\"none\"/></g></defs>\n<use href=\"#c4\"/>\n"
            "<defs><g id=\"c9\"></g></defs>\n<use href=\"#c9\"/>\n"
            "<use href=\"#c3\"/>\n");
}

TEST(CharacterStore, ABitmapIsPlacedAsItsPictureFileAtTwentyTwipsAPixel) {
  CharacterStore store;
  store.fileBase = "movie";
  KeepBitmapCharacter(store, 5, "movie_2.png", 30, 4);
  KeepBitmapCharacter(store, 6, "", 30, 4);  // a bitmap whose picture was not written
  KeepCharacter(store, 7, CharacterKind::kShape, {0, 20, 0, 20}, "<s/>");
  KeepBitmapCharacter(store, 7, "movie_3.jpg", 1, 1);  // an id defined again
  EXPECT_EQ(FindCharacter(store, 5)->kind, CharacterKind::kBitmap);
  EXPECT_EQ(FindDrawing(store, 7), nullptr);
  EXPECT_EQ(store.bytes, 0u);
  EXPECT_EQ(Placed(store, {5, 6, 7}),
            "<defs><g id=\"c5\"><image href=\"movie_2.png\" x=\"0\" y=\"0\" width=\"600\" height=\"80\" "
            "preserveAspectRatio=\"none\"/></g></defs>\n<use href=\"#c5\"/>\n"
            "<defs><g id=\"c6\"></g></defs>\n<use href=\"#c6\"/>\n"
            "<defs><g id=\"c7\"><image href=\"movie_3.jpg\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" "
            "preserveAspectRatio=\"none\"/></g></defs>\n<use href=\"#c7\"/>\n");
}

// Writes `text` as a file of the folder and gives where `body` stands in it.
DrawingInFile WriteFile(const std::string& path, const std::string& text, const std::string& body) {
  std::ofstream(path, std::ios::binary) << text;
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  const std::size_t start = text.find(body);
  return DrawingInFile{start, start + body.size(), static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::uint64_t>(st.st_size)};
}

// A drawing the store does not hold is read back from its own file while that
// file is the one written, with the characters it places defined first; a file
// changed since, or one whose place is not known, gives the image of the file.
TEST(CharacterStore, ADrawingNotKeptIsReadBackFromItsFile) {
  const test::TempDir dir;
  const std::string head = "<?xml version=\"1.0\"?>\n<svg viewBox=\"0 0 20 20\">\n";
  CharacterStore store(8);
  store.fileBase = "movie";
  store.fileFolder = dir.path() + "/";
  const std::string big(40000, 'x');  // read in more than one piece
  const std::string shape = "<path d=\"M0 0L20 0\"/><g>" + big + "</g>";
  KeepCharacter(store, 1, CharacterKind::kShape, {0, 20, 0, 20}, shape, {},
                WriteFile(dir.File("movie_shape1.svg"), head + shape + "</svg>\n", shape));
  const std::string button = "<use href=\"#c1\"/>";
  const std::uint16_t uses[] = {1};
  KeepCharacterWithoutDrawing(store, 2, CharacterKind::kButton, {0, 20, 0, 20},
                              WriteFile(dir.File("movie_button2.svg"), head + button + "</svg>\n", button), uses);
  KeepCharacter(store, 3, CharacterKind::kShape, {0, 20, 0, 20}, "<too long/>", {},
                WriteFile(dir.File("movie_shape3.svg"), head + "<too long/></svg>\n", "<too long/>"));
  std::ofstream(dir.File("movie_shape3.svg"), std::ios::app) << "<!-- changed -->";
  KeepCharacterWithoutDrawing(store, 4, CharacterKind::kShape, {0, 20, 0, 20});
  EXPECT_EQ(FindDrawing(store, 1), nullptr);
  EXPECT_EQ(Placed(store, {2, 3, 4}),
            "<defs><g id=\"c1\">" + shape + "</g></defs>\n"
            "<defs><g id=\"c2\">" + button + "</g></defs>\n<use href=\"#c2\"/>\n"
            "<defs><g id=\"c3\"><image href=\"movie_shape3.svg\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" "
            "preserveAspectRatio=\"none\"/></g></defs>\n<use href=\"#c3\"/>\n"
            "<defs><g id=\"c4\"><image href=\"movie_shape4.svg\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" "
            "preserveAspectRatio=\"none\"/></g></defs>\n<use href=\"#c4\"/>\n");
  // Defined again, the button no longer holds its uses.
  KeepCharacterWithoutDrawing(store, 2, CharacterKind::kButton, {0, 20, 0, 20});
  EXPECT_EQ(store.fileUsesCount, 0u);
}

TEST(CharacterStore, AnIdDefinedAgainReplacesItsDrawingAndFreesItsBytes) {
  CharacterStore store(12);
  for (int round = 0; round < 1000; ++round) {
    KeepCharacter(store, 7, CharacterKind::kShape, {0, 20, 0, 20}, "<n" + std::to_string(round % 10) + "/>");
    KeepCharacter(store, 8, CharacterKind::kShape, {0, 20, 0, 20}, "<m/>");
  }
  EXPECT_EQ(store.bytes, 9u);
  EXPECT_EQ(store.dropped, 0u);
  EXPECT_LT(store.drawings.size(), 200u);  // the replaced entries are swept out
  EXPECT_EQ(FindDrawing(store, 7)->drawing, "<n9/>");
  KeepCharacter(store, 7, CharacterKind::kButton, {0, 20, 0, 20}, "<k/>");
  EXPECT_EQ(FindCharacter(store, 7)->kind, CharacterKind::kButton);
  EXPECT_EQ(FindDrawing(store, 7)->drawing, "<k/>");
}

TEST(CharacterStore, CharactersUsedAreDefinedFirstAndOncePerFile) {
  CharacterStore store;
  KeepCharacter(store, 1, CharacterKind::kShape, {0, 20, 0, 20}, "<s/>");
  const std::uint16_t uses[] = {1, 2};
  KeepCharacter(store, 2, CharacterKind::kButton, {0, 20, 0, 20}, "<use href=\"#c1\"/>", std::span(uses, 1));
  KeepCharacter(store, 3, CharacterKind::kButton, {0, 20, 0, 20}, "<u/>", uses);
  EXPECT_EQ(Placed(store, {3, 1}),
            "<defs><g id=\"c1\"><s/></g></defs>\n"
            "<defs><g id=\"c2\"><use href=\"#c1\"/></g></defs>\n"
            "<defs><g id=\"c3\"><u/></g></defs>\n<use href=\"#c3\"/>\n<use href=\"#c1\"/>\n");
}

TEST(CharacterStore, TwoShapesWithPaintsKeepTheirIdsApart) {
  ShapePicture shape;
  BeginShapePicture(shape, 0, 100, 0, 100);
  PictureFill gradient;
  gradient.kind = PictureFillKind::kLinear;
  gradient.stopCount = 1;
  AddPictureFill(shape, gradient);
  SetPictureFill1(shape, 1);
  PictureLineBy(shape, 100, 0);
  PictureLineBy(shape, 0, 100);
  PictureLineBy(shape, -100, 0);
  CharacterStore store;
  for (const std::uint16_t id : {std::uint16_t{5}, std::uint16_t{6}}) {
    SvgText drawing;
    WriteShapeElements(drawing, shape, nullptr, nullptr, CharacterIdPrefix(id));
    KeepCharacter(store, id, CharacterKind::kShape, {0, 100, 0, 100}, drawing.text);
  }
  const std::string both = Placed(store, {5, 6});
  EXPECT_NE(both.find("<linearGradient id=\"c5_f0_1\""), std::string::npos) << both;
  EXPECT_NE(both.find("fill=\"url(#c5_f0_1)\""), std::string::npos) << both;
  EXPECT_NE(both.find("<linearGradient id=\"c6_f0_1\""), std::string::npos) << both;
  EXPECT_NE(both.find("fill=\"url(#c6_f0_1)\""), std::string::npos) << both;
}

}  // namespace
}  // namespace corvanta
