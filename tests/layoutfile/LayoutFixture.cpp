/*
 * Puts an editor context on fakes into the state of an opened layout and carries layouts through
 * the writer and the readers, so that a test can compare what it set up with what came back. The
 * helpers work on the one context `ctx`: a test adds fields and guidelines, writes them with
 * Write, reads a file with ReadLayout and compares fields through SectionProperties. ReadLayout
 * depends on its order, because LoadConfig yields the section list that the field reader needs,
 * and each part is shown right after it was read. The readers deliver positions and groups in
 * lists, and ShowFields turns these into the order, group and position of the fields.
 */
#include "layoutfile/LayoutFixture.h"

#include "fakes/ImageFileBytes.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/GuidelineVagueReader.h"
#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutWriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

LayoutFixture::LayoutFixture() {
    // The work area asks this codec about image files, so what counts is the record that AddImage
    // enters under the path, not the bytes on disk.
    ctx.frmMain.ledWorkArea.SetCodec(&codec);
    baseImage = AddImage(QStringLiteral("TIFF/base.tif"));
    ctx.editor.baseImage.BaseImagePath = baseImage;
    ctx.editor.baseImage.BaseImageWidthMm = kImageWidthMm;
    ctx.editor.baseImage.BaseImageHeightMm = kImageHeightMm;

    // The state ShowConfig produces for image quality 0 and status bar 1, which are also
    // LoadConfig's defaults for those two values.
    SetTool("ID_ScalingNormal", true);
    SetTool("ID_Statusbar", true);

    // The slots have to exist before AddGuideline runs, since that looks a slot up by number and
    // does not grow the table.
    SizeGuidelineTable(ctx, 10);
}

QString LayoutFixture::AddImage(const QString& name, std::int32_t dpi) {
    const QString path = t.WriteBytes(name, ImageFileBytes::Tiff(8, 8, 1, 1, std::nullopt));
    ImageFileInfo info;
    // At the default 200 dpi this is the A4 page of the fixture: 1654 / 200 * 25.4 gives about 210
    // mm and 2339 / 200 * 25.4 about 297 mm. Another `dpi` leaves the pixels alone and changes
    // only the resolution, which is how a test gets an image outside the accepted range.
    info.Width = 1654;
    info.Height = 2339;
    info.Bits = 1;
    info.XRes = dpi;
    info.YRes = dpi;
    codec.files.insert(path, info);
    return path;
}

LayoutFieldModel& LayoutFixture::AddField(std::int32_t kind, std::int16_t group) {
    std::int16_t slot = -1;
    bool ok = false;
    EXPECT_TRUE(ReserveNewField(ctx, slot, ok));
    EXPECT_TRUE(ok);
    LayoutFieldModel& e = ctx.frmMain.LayoutField[slot];
    FieldSlot& s = Slot(e);
    // Takes the count before it is raised: with two fields present the new one gets order 2 and
    // the count becomes 3. The next field therefore lies above this one.
    s.Order = ctx.fields.FieldCount++;
    s.GroupNo = group;
    e.FieldKind = kind;
    e.PosX = 10;
    e.PosY = 20;
    e.FieldWidth = kind == FieldKindCode::Line ? 60 : 30;
    e.FieldHeight = kind == FieldKindCode::Line ? 20 : 40;
    e.CompPattern = 1;
    // Texts and fonts are set whatever the kind, so a line also carries a font name here.
    // SectionProperties drops the members a kind does not store before a comparison.
    e.FontName = QStringLiteral("ＭＳ Ｐゴシック");
    e.FontSize = 32;
    e.DispFontSize = 24;
    e.FieldName = QStringLiteral("項目");
    e.DispString = QStringLiteral("表示");
    e.DispImage = baseImage;
    e.TopString = QStringLiteral("上");
    e.CenterString = QStringLiteral("中");
    e.BottomString = QStringLiteral("下");
    e.TopFieldName = QStringLiteral("上段文字列項目");
    e.CenterFieldName = QStringLiteral("中段文字列項目");
    e.BottomFieldName = QStringLiteral("下段文字列項目");
    return e;
}

// A field control and its table entry share one index. Order, group and guideline numbers are kept
// in the entry, not in the control.
FieldSlot& LayoutFixture::Slot(const LayoutFieldModel& field) {
    return ctx.fields.FieldTable.at(static_cast<size_t>(field.Index()));
}

std::vector<std::int16_t> LayoutFixture::FieldsInZOrder() {
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    EXPECT_TRUE(GetTrgField(ctx, false, list, count, true));
    return list;
}

void LayoutFixture::AddGuideline(std::int16_t number, std::int32_t direction, std::int32_t pos) {
    std::int16_t order = 0;
    // One more than the highest order found, so orders 0 and 2 give 3 and gaps stay open. The scan
    // runs before the target slot is overwritten, so that slot's earlier order counts too.
    for (const GuidelineInfo& g : ctx.overlays.GuidelineTable) {
        if (g.Order >= order) order = static_cast<std::int16_t>(g.Order + 1);
    }
    GuidelineInfo& g = ctx.overlays.GuidelineTable.at(static_cast<size_t>(number));
    g.UniqueNo = number;
    g.Order = order;
    g.Direction = direction;
    g.Pos = pos;
}

void LayoutFixture::SetTool(const QString& id, bool down) {
    ctx.frmMain.SSActiveToolBars1.Tools().Item(id).SetState(down ? 1 : 0);
    // The ruler and status-bar switches show or hide their controls.
    if (id == QStringLiteral("ID_Statusbar")) ctx.frmMain.sbStatusBar.SetVisible(down);
    if (id == QStringLiteral("ID_Ruler")) {
        ctx.frmMain.RulerX.SetVisible(down);
        ctx.frmMain.RulerY.SetVisible(down);
    }
}

void LayoutFixture::SetZoomText(const QString& text) {
    ctx.frmMain.SSActiveToolBars1.Tools().Item(QStringLiteral("ID_Zoom")).ComboBox().SetText(text);
}

bool LayoutFixture::Write(const QString& name, bool& ok, bool expandStampDate,
                          std::int16_t envMode) {
    // Without this a file left by an earlier write could pass for the result of a write that
    // failed or was refused. A missing file is fine here, as the return value is ignored.
    QFile::remove(t.Path(name));
    return WriteLayoutFile(ctx, t.Path(name), ok, expandStampDate, envMode);
}

// Runs the readers in turn on one `Read` and returns it as far as it got. A test has to look at
// `result` and `loaded` before the lists: lists of steps that were not reached are still empty.
LayoutFixture::Read LayoutFixture::ReadLayout(const QString& file) {
    Read read;
    std::int16_t sectionCount = 0;
    read.result = LoadConfig(ctx, file, QString(), read.sections, sectionCount, read.loaded);
    // Two different endings: `result` false means the reader failed, while `result` true with
    // `loaded` false means the file was refused, for example for having no section "config".
    // Nothing has been shown in either case.
    if (!read.result || !read.loaded) return read;
    EXPECT_EQ(static_cast<size_t>(sectionCount), read.sections.size());
    ShowConfig();
    read.result = SetLoadField(ctx, file, read.sections, read.positions, read.count, read.groups);
    if (!read.result) return read;
    ShowFields(read);
    read.result = SetLoadVague(ctx, file, read.vague, read.vagueCount);
    if (!read.result) return read;
    // With no vague area the showing is skipped and `result` stays true from the reader; the
    // guidelines below follow the same pattern.
    if (read.vagueCount > 0) read.result = ShowVagueArea(ctx, read.vague, true, false);
    if (!read.result) return read;
    read.result = LoadGuideline(ctx, file, read.guideNos, read.guideCount);
    if (!read.result) return read;
    if (read.guideCount > 0) read.result = ShowGuideline(ctx, read.guideNos, true, false);
    if (!read.result) return read;
    read.result = ReadPrintSettings(ctx, file, read.print);
    return read;
}

// Entry i of `positions` and entry i of `groups` belong to the same field, and `index` in the
// position names its control. Kind and corner are taken from the control, so SetLoadField must
// have filled it first. An ASSERT that fails here leaves only this function; ReadLayout carries on
// in a test already marked as failed.
void LayoutFixture::ShowFields(const Read& read) {
    const std::int32_t w = kImageWidthMm, h = kImageHeightMm;
    for (std::int16_t i = 0; i < read.count; ++i) {
        const FieldShowPos& p = read.positions.at(static_cast<size_t>(i));
        LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
        FieldSlot& s = Slot(e);
        s.Order = ctx.fields.FieldCount++;
        s.GroupNo = read.groups.at(static_cast<size_t>(i));
        if (e.FieldKind == FieldKindCode::Line) {
            // For a line the size goes through the conversion together with the position. `right`
            // and `bottom` of this rectangle hold width and height, not the far edges.
            PosRect corner;
            ASSERT_TRUE(GetShowPosLine(ctx, OriginCode::TopLeft, e.Origin, w, h,
                                       PosRect{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y),
                                               static_cast<std::int32_t>(p.width),
                                               static_cast<std::int32_t>(p.height)},
                                       corner));
            e.PosX = corner.left;
            e.PosY = corner.top;
            e.FieldWidth = corner.right;
            e.FieldHeight = corner.bottom;
        } else {
            // Only the position depends on the corner for the other kinds, from the top-left
            // corner to the field's own; the size is taken over as it was read.
            ASSERT_TRUE(GetShowPosNotLine(ctx, OriginCode::TopLeft, e.Origin, w, h,
                                          static_cast<std::int32_t>(p.x),
                                          static_cast<std::int32_t>(p.y), e.PosX, e.PosY));
            e.FieldWidth = static_cast<std::int32_t>(p.width);
            e.FieldHeight = static_cast<std::int32_t>(p.height);
        }
    }
}

void LayoutFixture::ShowConfig() {
    const LayoutConfigRecord& c = ctx.layoutFile.LayoutConfig;
    SetZoomText(QString::number(c.ZoomPercent) + u'%');
    // Only the value 1 switches something on in these lines. A ruler value of 2, which LoadConfig
    // accepts, leaves the ruler up.
    SetTool(c.ImageQuality == 1 ? "ID_ScalingHigh" : "ID_ScalingNormal", true);
    SetTool("ID_Statusbar", c.StatusBar == 1);
    SetTool("ID_Ruler", c.Ruler == 1);
    SetTool("ID_Thumbnail", c.Thumbnail == 1);
    // The stored display position is the negative of the image's offset in the work area: DisplayX
    // 12 puts the left edge at -12.
    ctx.frmMain.ledWorkArea.ImageDisplayLeft = -static_cast<float>(c.DisplayX);
    ctx.frmMain.ledWorkArea.ImageDisplayTop = -static_cast<float>(c.DisplayY);
}

// Starts from a default DefProp and copies only what the kind stores, so leftovers in other
// members cannot make two fields differ. A member missing from this function is at its default on
// both sides of a comparison, and a difference in it goes unnoticed; new members have to be added
// here and in the overload below.
DefProp LayoutFixture::SectionProperties(const DefProp& a) {
    DefProp d;
    d.FieldKind = a.FieldKind;
    d.PosX = a.PosX;
    d.PosY = a.PosY;
    d.FieldWidth = a.FieldWidth;
    d.FieldHeight = a.FieldHeight;
    d.Origin = a.Origin;
    d.GroupNo = a.GroupNo;
    d.CompPattern = a.CompPattern;
    d.AbsorbState = a.AbsorbState;
    d.HGuideNo = a.HGuideNo;
    d.VGuideNo = a.VGuideNo;
    const int k = a.FieldKind;
    // The blocks overlap on purpose of the kinds: a string passes this one, the name and angle
    // block and the line block, while an image takes name and angle plus its own two members.
    if (k == FieldKindCode::String) {
        d.FontName = a.FontName;
        d.FontBold = a.FontBold;
        d.FontItalic = a.FontItalic;
        d.FontSize = a.FontSize;
        d.DispFontSize = a.DispFontSize;
        d.ForeColor = a.ForeColor;
        d.BackStyle = a.BackStyle;
        d.BackColor = a.BackColor;
        d.TextAlign = a.TextAlign;
        d.SizePriority = a.SizePriority;
        d.DispString = a.DispString;
        d.FieldFrame = a.FieldFrame;
    }
    if (k == FieldKindCode::String || k == FieldKindCode::Image || k == FieldKindCode::Stamp) {
        d.FieldName = a.FieldName;
        d.RotationAngle = a.RotationAngle;
    }
    if (k == FieldKindCode::Image) {
        d.FitMode = a.FitMode;
        d.DispImage = a.DispImage;
    }
    if (k == FieldKindCode::String || k == FieldKindCode::Line || k == FieldKindCode::Rectangle ||
        k == FieldKindCode::Circle) {
        d.LineWidth = a.LineWidth;
        d.LineColor = a.LineColor;
    }
    // The file has separate keys for the start and end arrow of a line; here one member covers
    // both.
    if (k == FieldKindCode::Line) d.ArrowType = a.ArrowType;
    if (k == FieldKindCode::Stamp) {
        d.StampType = a.StampType;
        d.FontName = a.FontName;
        d.ForeColor = a.ForeColor;
        d.VagueFlag = a.VagueFlag;
        d.TopString = a.TopString;
        d.CenterString = a.CenterString;
        d.BottomString = a.BottomString;
        d.TopFieldName = a.TopFieldName;
        d.CenterFieldName = a.CenterFieldName;
        d.BottomFieldName = a.BottomFieldName;
        d.StampDateType = a.StampDateType;
    }
    return d;
}

// Collects the members from the control and its table entry, then lets the overload above filter
// them, so fields and plain DefProp values are reduced by the same rule.
DefProp LayoutFixture::SectionProperties(const LayoutFieldModel& e) {
    const FieldSlot& s = Slot(e);
    DefProp a;
    a.FieldKind = e.FieldKind;
    a.PosX = e.PosX;
    a.PosY = e.PosY;
    a.FieldWidth = e.FieldWidth;
    a.FieldHeight = e.FieldHeight;
    a.Origin = e.Origin;
    a.GroupNo = s.GroupNo;
    a.CompPattern = e.CompPattern;
    a.AbsorbState = e.AbsorbState;
    a.HGuideNo = s.HGuideNo;
    a.VGuideNo = s.VGuideNo;
    a.FontName = e.FontName;
    a.FontBold = e.FontBold;
    a.FontItalic = e.FontItalic;
    a.FontSize = e.FontSize;
    a.DispFontSize = e.DispFontSize;
    a.ForeColor = e.ForeColor;
    a.BackStyle = e.BackStyle;
    a.BackColor = e.BackColor;
    a.TextAlign = e.TextAlign;
    a.SizePriority = e.SizePriority;
    a.DispString = e.DispString;
    a.FieldFrame = e.FieldFrame;
    a.FieldName = e.FieldName;
    a.RotationAngle = e.RotationAngle;
    a.FitMode = e.FitMode;
    a.DispImage = e.DispImage;
    a.LineWidth = e.LineWidth;
    a.LineColor = e.LineColor;
    a.ArrowType = e.ArrowType;
    a.StampType = e.StampType;
    a.VagueFlag = e.VagueFlag;
    a.TopString = e.TopString;
    a.CenterString = e.CenterString;
    a.BottomString = e.BottomString;
    a.TopFieldName = e.TopFieldName;
    a.CenterFieldName = e.CenterFieldName;
    a.BottomFieldName = e.BottomFieldName;
    a.StampDateType = e.StampDateType;
    return SectionProperties(a);
}

QByteArray GoldenBytes(const QString& name) {
    QFile f(QStringLiteral(VELMORA_TEST_DATA "/layoutfile/") + name);
    // Opened without text mode, so CR LF line ends reach the comparison unchanged. If the file
    // cannot be opened, the failure is recorded and an empty array is returned.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}
