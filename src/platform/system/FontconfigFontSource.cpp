/*
 * Lists the installed font families through fontconfig and tells whether a given family name is
 * installed. The enumeration reads each face's names, type and coverage, merges faces of the same
 * name into one family, and starts reporting only when all faces are read, since a later face can
 * still add to a family. Both public functions initialise fontconfig themselves, so either may be
 * called first. The patterns and sets created here are freed by the deleters; strings, character
 * sets and language sets read out of a pattern belong to it and must not be freed.
 */
#include "platform/system/FontconfigFontSource.h"

#include "platform/system/CodePage.h"

#include <fontconfig/fontconfig.h>

#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// The languages whose character sets the enumeration tells apart, beyond
// Latin, Japanese and symbols.
struct LanguageSet {
    const char* lang;
    std::uint8_t charSet;
};
constexpr std::array<LanguageSet, 12> kLanguageSets{{
    {"ko", FontCharSet::Hangul},      {"zh-cn", FontCharSet::Gb2312},   {"zh-tw", FontCharSet::ChineseBig5},
    {"el", FontCharSet::Greek},       {"tr", FontCharSet::Turkish},     {"vi", FontCharSet::Vietnamese},
    {"he", FontCharSet::Hebrew},      {"ar", FontCharSet::Arabic},      {"lt", FontCharSet::Baltic},
    {"ru", FontCharSet::Russian},     {"th", FontCharSet::Thai},        {"pl", FontCharSet::EastEurope},
}};

// Symbol-encoded glyphs sit where FreeType puts a symbol font's codes.
constexpr FcChar32 kSymbolFirst = 0xF020;
constexpr FcChar32 kSymbolLast = 0xF0FF;

const FcChar8* Key(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

// Gives an empty string when there is no value at index i, which the callers' loops take as the
// end of the list.
QString StringAt(FcPattern* p, const char* object, int i) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, i, &value) != FcResultMatch || value == nullptr) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The family's name as the editor lists it: the Japanese one when there is one.
QString FamilyName(FcPattern* p) {
    QString first;
    for (int i = 0;; ++i) {
        const QString name = StringAt(p, FC_FAMILY, i);
        if (name.isEmpty()) break;
        if (i == 0) first = name;
        // The names and their languages are parallel lists, so the same index i fits both.
        if (StringAt(p, FC_FAMILYLANG, i) == QLatin1String("ja")) return name;
    }
    return first;
}

// A face that does not say whether it is scalable counts as raster, because the flag then keeps
// its false.
std::uint32_t FontType(FcPattern* p) {
    FcBool scalable = FcFalse;
    FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
    if (!scalable) return FontTypeBit::Raster;
    const QString format = StringAt(p, FC_FONTFORMAT, 0);
    return format == QLatin1String("TrueType") || format == QLatin1String("CFF") ? FontTypeBit::TrueType : 0;
}

// One missing letter in either case is enough to deny the face the ANSI set.
bool HasLatinLetters(FcCharSet* chars) {
    for (FcChar32 c = 'A'; c <= 'Z'; ++c) {
        if (!FcCharSetHasChar(chars, c) || !FcCharSetHasChar(chars, c + ('a' - 'A'))) return false;
    }
    return true;
}

bool HasSymbolCodes(FcCharSet* chars) {
    for (FcChar32 c = kSymbolFirst; c <= kSymbolLast; ++c) {
        if (FcCharSetHasChar(chars, c)) return true;
    }
    return false;
}

// FcLangSetHasLang has a result of its own for the same language in another territory. Only the
// exact match counts, or a font for "zh-tw" would be reported as "zh-cn" too.
bool HasLanguage(FcLangSet* langs, const char* lang) { return FcLangSetHasLang(langs, Key(lang)) == FcLangEqual; }

std::set<std::uint8_t> CharSets(FcPattern* p) {
    std::set<std::uint8_t> sets;
    FcCharSet* chars = nullptr;
    const bool latin = FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) == FcResultMatch && HasLatinLetters(chars);
    if (latin) sets.insert(FontCharSet::Ansi);
    // The symbol set is given only to faces without the full Latin alphabet, so a text font that
    // also fills some of these codes stays a text font.
    if (chars != nullptr && !latin && HasSymbolCodes(chars)) sets.insert(FontCharSet::Symbol);
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch) {
        if (HasLanguage(langs, "ja")) sets.insert(FontCharSet::ShiftJis);
        for (const LanguageSet& l : kLanguageSets) {
            if (HasLanguage(langs, l.lang)) sets.insert(l.charSet);
        }
    }
    return sets;
}

// One family with what its faces together give.
struct Family {
    QByteArray name;
    std::uint32_t type = 0;
    std::set<std::uint8_t> charSets;
};

}  // namespace

// A family for which no character set was found is never reported, as the reports are made per
// set. The sets come in ascending number, ANSI (0) before Shift-JIS (128).
void FontconfigFontSource::EnumerateFonts(const std::function<bool(const FontReport&)>& report) {
    if (!FcInit()) return;
    const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
    // The variadic list ends at a null pointer; the cast makes sure that a pointer is passed and
    // not an integer.
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(
        FC_FAMILY, FC_FAMILYLANG, FC_SCALABLE, FC_FONTFORMAT, FC_CHARSET, FC_LANG, static_cast<char*>(nullptr)));
    if (!all || !objects) return;
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, all.get(), objects.get()));
    if (!fonts) return;

    // The families in the order fontconfig first names them; the faces of
    // one family (its styles) give one report per character set.
    std::vector<Family> families;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* p = fonts->fonts[i];
        bool exact = true;
        const QByteArray name = CodePage::ToSystem(FamilyName(p), exact);
        if (name.isEmpty() || !exact) continue;
        auto it = std::find_if(families.begin(), families.end(), [&](const Family& f) { return f.name == name; });
        if (it == families.end()) it = families.insert(families.end(), Family{name, 0, {}});
        // Faces of type raster, TrueType, raster take the family from 1 to 4, where it stays.
        // Without a TrueType face the last face read decides.
        const std::uint32_t type = FontType(p);
        // A family is TrueType when any of its faces is.
        if (it->type != FontTypeBit::TrueType) it->type = type;
        const std::set<std::uint8_t> sets = CharSets(p);
        it->charSets.insert(sets.begin(), sets.end());
    }
    for (const Family& f : families) {
        for (const std::uint8_t charSet : f.charSets) {
            // A false from the callback ends the whole enumeration, not just this family.
            if (!report(FontReport{f.name, charSet, f.type})) return;
        }
    }
}

bool FontconfigHasFamily(const QString& name) {
    if (name.isEmpty() || !FcInit()) return false;
    const QByteArray utf8 = name.toUtf8();
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !objects || !FcPatternAddString(pattern.get(), FC_FAMILY, Key(utf8.constData()))) return false;
    // fontconfig lists the faces with a family name like `name`, blanks
    // aside; the name itself must be one of them.
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) return false;
    for (int i = 0; i < fonts->nfont; ++i) {
        // A face can carry names in several languages, and a match with one of them is enough.
        for (int k = 0;; ++k) {
            const QString family = StringAt(fonts->fonts[i], FC_FAMILY, k);
            if (family.isEmpty()) break;
            if (family.compare(name, Qt::CaseInsensitive) == 0) return true;
        }
    }
    return false;
}
