#include "pictures/edit_text_picture.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pictures/character_store.h"
#include "pictures/text_picture.h"

namespace corvanta {

namespace {

// A device font's metrics are the system's: these stand for a common sans
// serif (ascent, descent and a mean advance as shares of the height).
constexpr double kDeviceAscent = 0.905, kDeviceDescent = 0.212;
constexpr double kDeviceAdvance = 0.55, kDeviceBlank = 0.28;
// A font without a layout has no ascent, descent or advances of its own.
constexpr double kPlainAscent = 0.8, kPlainDescent = 0.2, kPlainAdvance = 0.5;

struct CharStyle {
  std::uint32_t height = 0;  // twips
  PictureColour colour;
  bool bold = false, italic = false, underline = false;
  std::string face;          // the font's name
  double letterSpacing = 0;  // twips after each character
  bool kerning = false;      // the embedded font's kerning pairs apply
};

// The layout of a paragraph: the field's, or that of the HTML <textformat> in force (twips).
struct ParagraphFormat {
  double leftMargin = 0, rightMargin = 0, indent = 0, blockIndent = 0, leading = 0;
  std::vector<double> tabStops;  // from the left margin on, rising
};

struct StyledChar {
  char32_t code = 0;
  std::uint32_t style = 0;  // index into the styles
};

struct Paragraph {
  std::uint8_t align = 0;
  std::uint32_t style = 0;   // the style at its start (an empty line's height)
  std::uint32_t format = 0;  // index into the formats
  std::vector<StyledChar> chars;
};

// The text as code points: UTF-8 where the movie's strings are, a byte that
// starts no sequence taken as Latin-1, as is every byte of an older movie.
std::u32string Decode(std::string_view bytes, bool utf8) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char first = byte(i);
    std::size_t length = !utf8 || first < 0xC2 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : first < 0xF5 ? 4 : 1;
    char32_t code = length == 1 ? first : first & (0x7Fu >> length);
    bool whole = i + length <= bytes.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) whole = false;
      code = code << 6 | (byte(i + k) & 0x3Fu);
    }
    if (!whole || (length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      length = 1;
      code = first;
    }
    out += code;
    i += length;
  }
  return out;
}

char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

std::string Narrow(std::u32string_view s) {
  std::string out;
  for (const char32_t c : s) AppendUtf8(out, c);
  return out;
}

// The paragraphs of the text being read, with their styles.
struct TextBuilder {
  std::vector<CharStyle> styles;
  std::vector<Paragraph> paragraphs;
  std::vector<std::uint32_t> stack;  // the styles of the open HTML elements
  std::vector<ParagraphFormat> formats;
  std::vector<std::uint32_t> formatStack;  // the field's format, then those of the open <textformat>s
  std::uint8_t fieldAlign = 0;

  std::uint32_t Current() const { return stack.back(); }
  void NewParagraph(std::uint8_t align) { paragraphs.push_back(Paragraph{align, Current(), formatStack.back(), {}}); }
  void Put(char32_t c) {
    if (c == '\r' || c == '\n') {
      NewParagraph(paragraphs.back().align);
      return;
    }
    if (c < 0x20 && c != '\t') return;
    if (paragraphs.back().chars.empty()) {
      // A paragraph takes the style and the format in force at its first character.
      paragraphs.back().style = Current();
      paragraphs.back().format = formatStack.back();
    }
    paragraphs.back().chars.push_back(StyledChar{c, Current()});
  }
  void Push(const CharStyle& style) {
    styles.push_back(style);
    stack.push_back(static_cast<std::uint32_t>(styles.size() - 1));
  }
};

// An attribute's value of a tag's text ("font color=\"#ff0000\" size='12'").
bool Attribute(std::u32string_view tag, std::u32string_view name, std::u32string& value) {
  for (std::size_t i = 0; i + name.size() < tag.size(); ++i) {
    bool match = i > 0 && (tag[i - 1] == ' ' || tag[i - 1] == '\t' || tag[i - 1] == '\n' || tag[i - 1] == '\r');
    for (std::size_t k = 0; match && k < name.size(); ++k) match = Lower(tag[i + k]) == name[k];
    if (!match) continue;
    std::size_t at = i + name.size();
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at >= tag.size() || tag[at] != '=') continue;
    ++at;
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at >= tag.size()) return false;
    const char32_t quote = tag[at] == '"' || tag[at] == '\'' ? tag[at] : 0;
    if (quote != 0) ++at;
    std::size_t end = at;
    while (end < tag.size() && (quote != 0 ? tag[end] != quote : tag[end] != ' ')) ++end;
    value.assign(tag.substr(at, end - at));
    return true;
  }
  return false;
}

long Number(std::u32string_view s, int base = 10) {
  long value = 0;
  for (const char32_t c : s) {
    const int digit = c >= '0' && c <= '9'   ? static_cast<int>(c - '0')
                      : base == 16 && c >= 'a' && c <= 'f' ? static_cast<int>(c - 'a' + 10)
                      : base == 16 && c >= 'A' && c <= 'F' ? static_cast<int>(c - 'A' + 10)
                                                           : -1;
    if (digit < 0) break;
    value = std::min(value * base + digit, 0xFFFFFFFL);
  }
  return value;
}

std::uint8_t AlignOf(std::u32string_view name, std::uint8_t otherwise) {
  const std::string text = Narrow(name);
  if (text == "left") return 0;
  if (text == "right") return 1;
  if (text == "center") return 2;
  if (text == "justify") return 3;
  return otherwise;
}

// One element's tag (its text between < and >).
void Tag(TextBuilder& b, std::u32string_view tag) {
  const bool closing = !tag.empty() && tag[0] == '/';
  if (closing) tag.remove_prefix(1);
  std::size_t nameEnd = 0;
  while (nameEnd < tag.size() && tag[nameEnd] != ' ' && tag[nameEnd] != '/' && tag[nameEnd] != '\t') ++nameEnd;
  std::u32string name;
  for (std::size_t i = 0; i < nameEnd; ++i) name += Lower(tag[i]);
  const std::string n = Narrow(name);
  if (n == "br") {
    if (!closing) b.NewParagraph(b.paragraphs.back().align);
    return;
  }
  if (n == "p" || n == "li") {
    if (closing) {
      b.NewParagraph(b.fieldAlign);
      return;
    }
    Paragraph& last = b.paragraphs.back();
    if (!last.chars.empty()) b.NewParagraph(last.align);
    std::u32string value;
    if (Attribute(tag, U"align", value)) b.paragraphs.back().align = AlignOf(value, b.fieldAlign);
    if (n == "li") {
      b.Put(U'\u2022');
      b.Put(' ');
    }
    return;
  }
  if (n == "textformat") {
    if (closing) {
      if (b.formatStack.size() > 1) b.formatStack.pop_back();
      return;
    }
    ParagraphFormat format = b.formats[b.formatStack.back()];
    std::u32string value;
    // Pixels, the leading and the indents with a sign.
    const auto pixels = [&](std::u32string_view attribute, double& to) {
      if (!Attribute(tag, attribute, value) || value.empty()) return;
      const bool negative = value[0] == '-';
      to = std::clamp(20.0 * static_cast<double>(Number(std::u32string_view(value).substr(negative ? 1 : 0))) *
                          (negative ? -1 : 1),
                      -0xFFFF * 20.0, 0xFFFF * 20.0);
    };
    pixels(U"leftmargin", format.leftMargin);
    pixels(U"rightmargin", format.rightMargin);
    pixels(U"indent", format.indent);
    pixels(U"blockindent", format.blockIndent);
    pixels(U"leading", format.leading);
    if (Attribute(tag, U"tabstops", value)) {
      // Pixels separated by commas, rising.
      format.tabStops.clear();
      std::u32string_view rest = value;
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::u32string_view item = rest.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        const double stop = 20.0 * static_cast<double>(Number(item));
        if (!item.empty() && (format.tabStops.empty() || stop > format.tabStops.back())) format.tabStops.push_back(stop);
        if (comma == std::u32string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    }
    b.formats.push_back(std::move(format));
    b.formatStack.push_back(static_cast<std::uint32_t>(b.formats.size() - 1));
    if (b.paragraphs.back().chars.empty()) b.paragraphs.back().format = b.formatStack.back();
    return;
  }
  const bool styled = n == "b" || n == "i" || n == "u" || n == "font";
  if (!styled) return;
  if (closing) {
    if (b.stack.size() > 1) b.stack.pop_back();
    return;
  }
  CharStyle style = b.styles[b.Current()];
  if (n == "b") style.bold = true;
  if (n == "i") style.italic = true;
  if (n == "u") style.underline = true;
  std::u32string value;
  if (n == "font") {
    if (Attribute(tag, U"color", value) && !value.empty() && value[0] == '#') {
      const long rgb = Number(std::u32string_view(value).substr(1), 16);
      style.colour.r = static_cast<std::uint8_t>(rgb >> 16);
      style.colour.g = static_cast<std::uint8_t>(rgb >> 8);
      style.colour.b = static_cast<std::uint8_t>(rgb);
    }
    if (Attribute(tag, U"size", value) && !value.empty()) {
      // Pixels, or pixels more or less than the size in force.
      const bool relative = value[0] == '+' || value[0] == '-';
      const long pixels = Number(std::u32string_view(value).substr(relative ? 1 : 0));
      long twips = 20 * pixels;
      if (relative) twips = static_cast<long>(style.height) + (value[0] == '-' ? -twips : twips);
      style.height = static_cast<std::uint32_t>(std::clamp(twips, 0L, 0xFFFFL));
    }
    if (Attribute(tag, U"face", value)) style.face = Narrow(value);
    if (Attribute(tag, U"kerning", value)) style.kerning = Number(value) != 0;
    if (Attribute(tag, U"letterspacing", value) && !value.empty()) {
      // Pixels, with decimals and a sign.
      const bool negative = value[0] == '-';
      std::u32string_view digits = std::u32string_view(value).substr(negative || value[0] == '+' ? 1 : 0);
      const std::size_t point = digits.find('.');
      double pixels = static_cast<double>(Number(digits.substr(0, point)));
      if (point != std::u32string_view::npos) {
        double unit = 0.1;
        for (const char32_t c : digits.substr(point + 1)) {
          if (c < '0' || c > '9') break;
          pixels += unit * static_cast<double>(c - '0');
          unit /= 10;
        }
      }
      style.letterSpacing = std::clamp(20 * (negative ? -pixels : pixels), -20000.0, 20000.0);
    }
  }
  b.Push(style);
}

// The character an entity stands for ("amp", "#38", "#x26"), or 0.
char32_t Entity(std::u32string_view name) {
  const std::string n = Narrow(name);
  if (n == "amp") return '&';
  if (n == "lt") return '<';
  if (n == "gt") return '>';
  if (n == "quot") return '"';
  if (n == "apos") return '\'';
  if (n == "nbsp") return 0xA0;
  if (n.size() > 1 && n[0] == '#') {
    const bool hex = n[1] == 'x' || n[1] == 'X';
    return static_cast<char32_t>(std::min(Number(name.substr(hex ? 2 : 1), hex ? 16 : 10), 0x10FFFFL));
  }
  return 0;
}

void ReadHtml(TextBuilder& b, std::u32string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == '<') {
      const std::size_t end = text.find('>', i);
      if (end == std::u32string_view::npos) return;
      Tag(b, text.substr(i + 1, end - i - 1));
      i = end;
      continue;
    }
    if (c == '&') {
      const std::size_t end = text.find(';', i);
      if (end != std::u32string_view::npos && end - i <= 10) {
        const char32_t code = Entity(text.substr(i + 1, end - i - 1));
        if (code != 0) {
          b.Put(code);
          i = end;
          continue;
        }
      }
    }
    b.Put(c);
  }
}

// How a style's characters are drawn and measured.
struct Face {
  const PictureFont* font = nullptr;  // the embedded font; null: the device font
  std::uint16_t fontId = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> glyphOf;  // code: glyph index
};

double Scale(const Face& face, const CharStyle& style) {
  return face.font != nullptr ? static_cast<double>(style.height) / face.font->em : 0;
}

double AscentOf(const Face& face, const CharStyle& style) {
  if (face.font == nullptr) return kDeviceAscent * style.height;
  return face.font->hasLayout ? face.font->ascent * Scale(face, style) : kPlainAscent * style.height;
}

double DescentOf(const Face& face, const CharStyle& style) {
  if (face.font == nullptr) return kDeviceDescent * style.height;
  return face.font->hasLayout ? face.font->descent * Scale(face, style) : kPlainDescent * style.height;
}

// The glyph of a code in the embedded font, or -1.
std::int64_t GlyphOf(const Face& face, char32_t code) {
  const auto found = face.glyphOf.find(static_cast<std::uint32_t>(code));
  return found == face.glyphOf.end() ? -1 : std::int64_t{found->second};
}

double GlyphAdvanceOf(const Face& face, const CharStyle& style, char32_t code) {
  if (face.font == nullptr) return (code == ' ' ? kDeviceBlank : kDeviceAdvance) * style.height;
  const std::int64_t glyph = GlyphOf(face, code);
  if (glyph < 0) return 0;
  if (!face.font->hasLayout || static_cast<std::size_t>(glyph) >= face.font->advances.size()) {
    return kPlainAdvance * style.height;
  }
  // Whole twips, cut toward zero, as a player lays glyphs out.
  return std::trunc(face.font->advances[static_cast<std::size_t>(glyph)] * Scale(face, style));
}

// A character's advance: its glyph's, and the letter spacing after it.
double AdvanceOf(const Face& face, const CharStyle& style, char32_t code) {
  if (face.font != nullptr && GlyphOf(face, code) < 0) return 0;  // a code the font lacks takes no room
  return GlyphAdvanceOf(face, style, code) + style.letterSpacing;
}

// The advance of a character followed by `next` with the font's kerning pair
// of the two: the pair's adjustment is added in font units, then the sum
// scaled and cut to whole twips as a plain advance is.
double KernedAdvanceOf(const Face& face, const CharStyle& style, char32_t code, char32_t next) {
  const std::int64_t glyph = GlyphOf(face, code);
  if (glyph < 0 || static_cast<std::size_t>(glyph) >= face.font->advances.size()) return AdvanceOf(face, style, code);
  const double units = face.font->advances[static_cast<std::size_t>(glyph)] + KerningOf(*face.font, code, next);
  return std::trunc(units * Scale(face, style)) + style.letterSpacing;
}

// A font's name as a face's: without the blanks and NULs a name may end with.
std::string_view FaceName(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return name;
}

bool SameFaceName(std::string_view a, std::string_view b) {
  a = FaceName(a);
  b = FaceName(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The embedded font that draws a style of a field whose font is `field`: the
// movie's font of the style's face name, boldness and slant (its bold font for
// <b>), the field's own where it is that font or the movie has none such.
const PictureFont* FontOfStyle(FontStore& fonts, const PictureFont* field, const CharStyle& style) {
  const auto fits = [&style](const PictureFont& f) {
    return f.bold == style.bold && f.italic == style.italic && !f.outlines.empty() && SameFaceName(f.name, style.face);
  };
  if (fits(*field)) return field;
  const PictureFont* found = nullptr;
  for (const auto& [id, f] : fonts.fonts) {
    if (fits(f) && (found == nullptr || id < found->id)) found = &f;  // the first id of several
  }
  return found != nullptr ? UseFont(fonts, found->id) : field;
}

void PutNumberAttribute(SvgText& svg, std::string_view name, double value) {
  SvgPut(svg, " ");
  SvgPut(svg, name);
  SvgPut(svg, "=\"");
  SvgNumber(svg, value);
  SvgPut(svg, "\"");
}

// The families a device font's name asks for: the named font, then the
// generic family a viewer falls back to (a player draws a font it does not
// have in its default sans serif). The names of the player's own device fonts
// (_sans, _serif, _typewriter, and their Japanese names) are generic families
// alone.
struct DeviceFamily {
  std::string_view name;  // empty: the generic family alone
  std::string_view generic;
};

DeviceFamily DeviceFamilyOf(std::string_view face) {
  face = FaceName(face.substr(0, face.find('\0')));  // a name ends at a NUL, as a string of the movie does
  static constexpr struct {
    std::string_view name, generic;
  } kDeviceFonts[] = {
      {"_sans", "sans-serif"}, {"_serif", "serif"}, {"_typewriter", "monospace"},
      {"_\u30b4\u30b7\u30c3\u30af", "sans-serif"},  // _gothic
      {"_\u660e\u671d", "serif"},                     // _mincho
      {"_\u7b49\u5e45", "monospace"},                 // _equal width
  };
  for (const auto& device : kDeviceFonts) {
    if (face == device.name) return {{}, device.generic};
  }
  return {face, "sans-serif"};
}

constexpr std::string_view kAnchors[] = {"start", "end", "middle", "start"};

// One line of device text: a <text> at the line's anchor, a <tspan> a run of one style.
void PutDeviceLine(SvgText& svg, const std::vector<CharStyle>& styles, const std::vector<StyledChar>& chars,
                   std::size_t first, std::size_t last, double x, double baseline, std::uint8_t align) {
  if (first >= last) return;
  SvgPut(svg, "<text xml:space=\"preserve\"");
  PutNumberAttribute(svg, "x", x);
  PutNumberAttribute(svg, "y", baseline);
  if (align == 1 || align == 2) {
    SvgPut(svg, " text-anchor=\"");
    SvgPut(svg, kAnchors[align]);
    SvgPut(svg, "\"");
  }
  SvgPut(svg, ">");
  for (std::size_t i = first; i < last;) {
    std::size_t end = i;
    while (end < last && chars[end].style == chars[i].style) ++end;
    const CharStyle& style = styles[chars[i].style];
    SvgPut(svg, "<tspan font-family=\"");
    const DeviceFamily family = DeviceFamilyOf(style.face);
    SvgFontFamily(svg, family.name, family.generic);
    SvgPut(svg, "\"");
    PutNumberAttribute(svg, "font-size", style.height);
    if (style.bold) SvgPut(svg, " font-weight=\"bold\"");
    if (style.italic) SvgPut(svg, " font-style=\"italic\"");
    if (style.underline) SvgPut(svg, " text-decoration=\"underline\"");
    SvgPut(svg, " fill=\"");
    SvgHexColour(svg, style.colour.r, style.colour.g, style.colour.b);
    SvgPut(svg, "\"");
    if (style.colour.a != 255) PutNumberAttribute(svg, "fill-opacity", std::round(style.colour.a / 255.0 * 1000) / 1000);
    SvgPut(svg, ">");
    std::string text;
    for (std::size_t k = i; k < end; ++k) AppendUtf8(text, chars[k].code == '\t' ? char32_t{' '} : chars[k].code);
    SvgEscaped(svg, text);
    SvgPut(svg, "</tspan>");
    i = end;
  }
  SvgPut(svg, "</text>\n");
}

}  // namespace

void WriteEditTextSvg(SvgText& svg, const EditTextFields& field, FontStore& fonts) {
  WriteSvgHead(svg, field.xMin, field.xMax, field.yMin, field.yMax);
  const std::int64_t width = std::int64_t{field.xMax} - field.xMin;
  const std::int64_t height = std::int64_t{field.yMax} - field.yMin;
  if (field.border && width > 0 && height > 0) {
    // The background fills the bounds; the border's lines are a pixel wide from
    // each edge on, right and down, as a player draws them, with the far edges
    // at a whole number of pixels from the near ones: the pixel the bounds end
    // in, the next one where they end past 0.85 of it (so that the right and
    // bottom lines may lie just outside the bounds).
    const auto wholePixels = [](std::int64_t twips) { return static_cast<double>(20 * ((twips + 3) / 20)); };
    SvgPut(svg, "<rect fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"20\"");
    PutNumberAttribute(svg, "x", field.xMin + 10.0);
    PutNumberAttribute(svg, "y", field.yMin + 10.0);
    PutNumberAttribute(svg, "width", wholePixels(width));
    PutNumberAttribute(svg, "height", wholePixels(height));
    SvgPut(svg, "/>\n");
  }
  if (!field.hasText || field.text.empty()) {
    SvgPut(svg, "</svg>\n");
    return;
  }

  // The styles and paragraphs of the text.
  TextBuilder b;
  b.fieldAlign = field.hasLayout ? field.align : 0;
  CharStyle base;
  // A field that names no font has no height either: a player draws its text
  // in its default device font at 12 pixels.
  base.height = field.hasFont || field.fontHeight != 0 ? field.fontHeight : 240;
  if (field.hasColour) {
    // A field's text is opaque: a player draws it in the colour's red, green
    // and blue, whatever its alpha.
    base.colour = field.colour;
    base.colour.a = 255;
  }
  const PictureFont* font = field.hasFont ? UseFont(fonts, field.fontId) : nullptr;
  if (font != nullptr) {
    base.face = font->name;
    base.bold = font->bold;
    base.italic = font->italic;
  }
  b.Push(base);
  ParagraphFormat fieldFormat;
  if (field.hasLayout) {
    fieldFormat.leftMargin = field.leftMargin;
    fieldFormat.rightMargin = field.rightMargin;
    fieldFormat.indent = field.indent;
    fieldFormat.leading = field.leading;
  }
  b.formats.push_back(fieldFormat);
  b.formatStack.push_back(0);
  b.NewParagraph(b.fieldAlign);
  std::u32string text = Decode(field.text, field.utf8);
  if (field.html) {
    ReadHtml(b, text);
  } else {
    for (const char32_t c : text) b.Put(c);
  }
  if (field.password) {
    for (Paragraph& p : b.paragraphs) {
      for (StyledChar& c : p.chars) c.code = '*';
    }
  }

  // The field's glyphs are its font's where it uses the font's outlines and the
  // font has them (a style's own font where the movie has it: FontOfStyle);
  // else the device font of the font's name draws the text.
  const bool embedded = field.useOutlines && font != nullptr && !font->outlines.empty();
  std::unordered_map<std::uint16_t, Face> faces;
  std::vector<const Face*> faceOf;  // by style
  faceOf.reserve(b.styles.size());
  Face device;
  for (const CharStyle& style : b.styles) {
    if (!embedded) {
      faceOf.push_back(&device);
      continue;
    }
    const PictureFont* drawn = FontOfStyle(fonts, font, style);
    const auto [at, added] = faces.try_emplace(drawn->id);
    if (added) {
      at->second.font = drawn;
      at->second.fontId = drawn->id;
      for (std::uint32_t i = 0; i < drawn->codes.size(); ++i) {
        const std::uint32_t code = drawn->wideCodes ? drawn->codes[i] : drawn->codes[i] & 0xFFu;
        at->second.glyphOf.emplace(code, i);
      }
    }
    faceOf.push_back(&at->second);
  }
  GlyphDrawing drawing;
  drawing.idPrefix = CharacterIdPrefix(field.id);
  const bool wrap = field.wordWrap;
  double top = static_cast<double>(field.yMin) + kEditTextGutter;
  for (const Paragraph& p : b.paragraphs) {
    const std::vector<StyledChar>& chars = p.chars;
    const ParagraphFormat& format = b.formats[p.format];
    const double left = static_cast<double>(field.xMin) + kEditTextGutter + format.leftMargin + format.blockIndent;
    const double room = static_cast<double>(width) - 2 * kEditTextGutter - format.leftMargin - format.blockIndent -
                        format.rightMargin;
    // The advance of character k, `pen` twips into its line from the left
    // margin: a tab goes to the next tab stop (past the last it takes no room;
    // without tab stops it is a blank), and the kerning pair with the next
    // character counts where the style asks.
    const auto advanceAt = [&](std::size_t k, double pen) {
      const CharStyle& style = b.styles[chars[k].style];
      const Face& face = *faceOf[chars[k].style];
      if (chars[k].code == '\t') {
        if (format.tabStops.empty()) return AdvanceOf(face, style, ' ');
        for (const double stop : format.tabStops) {
          if (stop > pen) return stop - pen;
        }
        return 0.0;
      }
      double advance = AdvanceOf(face, style, chars[k].code);
      if (style.kerning && face.font != nullptr && face.font->hasLayout && k + 1 < chars.size() &&
          faceOf[chars[k + 1].style] == &face && GlyphOf(face, chars[k].code) >= 0) {
        advance = KernedAdvanceOf(face, style, chars[k].code, chars[k + 1].code);
      }
      return advance;
    };
    const auto blank = [&chars](std::size_t k) { return chars[k].code == ' ' || chars[k].code == '\t'; };
    std::size_t first = 0;
    bool firstLine = true;
    do {
      // The characters that fit on the line: up to the last blank before one
      // that would pass the room, or up to that one where the line has no blank.
      const double indent = firstLine ? format.indent : 0;
      const double lineRoom = room - indent;
      std::size_t last = first;
      double used = 0;
      std::size_t afterBlank = 0;
      while (last < chars.size()) {
        const double advance = advanceAt(last, indent + used);
        if (wrap && room > 0 && last > first && used + advance > lineRoom && !blank(last)) {
          if (afterBlank > first) last = afterBlank;
          break;
        }
        used += advance;
        if (blank(last)) afterBlank = last + 1;
        ++last;
      }
      double ascent = 0, descent = 0, lineWidth = 0, pen = 0;
      std::size_t blanks = 0, inked = first;  // blanks before the last character with ink; its end
      for (std::size_t k = first; k < last; ++k) {
        const CharStyle& style = b.styles[chars[k].style];
        ascent = std::max(ascent, AscentOf(*faceOf[chars[k].style], style));
        descent = std::max(descent, DescentOf(*faceOf[chars[k].style], style));
        pen += advanceAt(k, indent + pen);
        if (!blank(k) || (field.blankEndsLine && last < chars.size())) {
          lineWidth = pen;  // blanks at the end take no room (see blankEndsLine)
          inked = k + 1;
        }
      }
      for (std::size_t k = first; k < inked; ++k) if (chars[k].code == ' ') ++blanks;
      if (first == last) {
        ascent = AscentOf(*faceOf[p.style], b.styles[p.style]);
        descent = DescentOf(*faceOf[p.style], b.styles[p.style]);
      }
      const double start = left + indent;
      const double baseline = top + ascent;
      if (!embedded) {
        const double anchor = p.align == 1 ? left + room : p.align == 2 ? start + lineRoom / 2 : start;
        PutDeviceLine(svg, b.styles, chars, first, last, anchor, baseline, p.align);
      } else {
        double x = p.align == 1   ? left + room - lineWidth
                   : p.align == 2 ? start + (lineRoom - lineWidth) / 2
                                  : start;
        // Justified: a line that the wrap ended spreads the room it leaves
        // over the blanks between its words.
        const double spread =
            p.align == 3 && last < chars.size() && blanks > 0 && lineRoom > lineWidth ? (lineRoom - lineWidth) / static_cast<double>(blanks) : 0;
        for (std::size_t k = first; k < last; ++k) {
          const CharStyle& style = b.styles[chars[k].style];
          const Face& face = *faceOf[chars[k].style];
          const std::int64_t glyph = chars[k].code == '\t' ? -1 : GlyphOf(face, chars[k].code);
          if (glyph >= 0) {
            PutGlyph(svg, drawing, face.font, face.fontId, static_cast<std::uint32_t>(glyph), style.height, x, baseline,
                     style.colour);
          }  // a code the font has no glyph for shows nothing, as in a player
          x += advanceAt(k, x - left) + (k < inked && chars[k].code == ' ' ? spread : 0);
        }
      }
      top += ascent + descent + format.leading;
      first = last;
      firstLine = false;
    } while (first < chars.size());
  }
  PutMissingGlyphs(svg, drawing);
  SvgPut(svg, "</svg>\n");
}

}  // namespace corvanta
