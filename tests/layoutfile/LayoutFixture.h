#pragma once

#include "common/CoordinateConversion.h"
#include "context/DefProp.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/TestContext.h"
#include "layoutfile/PrintSettings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The bytes of a golden file of tests/data/layoutfile; a failed expectation
// when it cannot be read.
QByteArray GoldenBytes(const QString& name);

// A layout in an editor context on fakes, as the layout writer and the
// readers see it: a base image of 210 x 297 mm (200 dpi) at "TIFF/base.tif"
// in the work folder, the tools whose state the section "config" records,
// ten guideline slots and the vague-area corner 0.
class LayoutFixture {
public:
    LayoutFixture();
    LayoutFixture(const LayoutFixture&) = delete;
    LayoutFixture& operator=(const LayoutFixture&) = delete;

    TestContext t;
    EditorContext& ctx = t.ctx;
    FakeImageCodec codec;
    QString baseImage;

    static constexpr std::int32_t kImageWidthMm = 210;
    static constexpr std::int32_t kImageHeightMm = 297;

    // Registers an image file the base-image check accepts (and writes it).
    QString AddImage(const QString& name, std::int32_t dpi = 200);

    // A new field of `kind` above all others, at (10, 20) mm, 30 x 40 mm
    // from the top-left corner.
    LayoutFieldModel& AddField(std::int32_t kind, std::int16_t group = 0);
    FieldSlot& Slot(const LayoutFieldModel& field);
    std::vector<std::int16_t> FieldsInZOrder();

    // A guideline in slot `number` with its number, shown after the others.
    void AddGuideline(std::int16_t number, std::int32_t direction, std::int32_t pos);

    // The view tools.
    void SetTool(const QString& id, bool down);
    void SetZoomText(const QString& text);

    // Writes the layout into `name` of the work folder (deleted first).
    bool Write(const QString& name, bool& ok, bool expandStampDate = false,
               std::int16_t envMode = 0);

    // What the open flow gets from reading a whole layout file, in its
    // order: the section "config", the fields, the vague area, the
    // guidelines, then the section "Print".
    struct Read {
        bool result = false;  // every reader and every showing ran
        bool loaded = false;  // LoadConfig's ok
        std::vector<std::int16_t> sections;
        std::vector<FieldShowPos> positions;
        std::vector<std::int16_t> groups;
        std::int16_t count = 0;
        std::vector<FieldShowPos> vague;  // SetLoadVague's show position
        std::int16_t vagueCount = 0;
        std::vector<std::int16_t> guideNos;  // LoadGuideline's slots
        std::int16_t guideCount = 0;
        PrintSettings print;
    };
    // Reads `file` and shows what was read as the open flow does: the view
    // tools from the read settings (as SetConfig), every read field placed
    // as ShowField would (z-order in list order, its group, its position in
    // its own corner), the vague area through ShowVagueArea and the
    // guidelines through ShowGuideline. It stops at the first reader or
    // showing that fails.
    Read ReadLayout(const QString& file);

    // The view tools from LayoutConfig, as SetConfig sets them.
    void ShowConfig();

    // What a field section holds of a field: the kind, the position and size
    // from its corner, the corner, group and snap state, the pattern and the
    // members of its kind; every other member at its default.
    static DefProp SectionProperties(const DefProp& all);
    DefProp SectionProperties(const LayoutFieldModel& field);

private:
    // Every read field shown: its z-order in list order, its group, and its
    // position from the show position in its own corner.
    void ShowFields(const Read& read);
};
