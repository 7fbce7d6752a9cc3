/*
 * Tests how fields are placed, measured, selected and shown on the work area, with fakes that
 * record messages, clock reads and measured texts. A test reserves a field and fills in its
 * element, GetShowPos works out positions from the elements, and ShowField shows the fields at
 * them. The outcome is read from the element, from the slot of the same number and from the
 * recorded calls. Element values therefore have to be set before the showing step. The last tests
 * follow fields that cannot be shown, which are removed or put back while the rest of the list
 * goes on.
 */
#include "fields/FieldDisplay.h"

#include "common/FieldNames.h"
#include "common/Messages.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "fields/TextMeasure.h"
#include "overlays/Guidelines.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using List = std::vector<std::int16_t>;

// GoogleTest builds a new fixture for each test, so fields, zoom and recorded calls do not carry
// over from one test to the next.
class FieldDisplay : public ::testing::Test {
protected:
    FieldDisplay() { SetUpWorkArea(t); }

    // The number indexes the table directly, so it has to be that of a reserved field: the cast
    // would turn -1 into a huge index. Slot and E take the same number and give the two halves of
    // one field.
    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }

    // A reserved field with its members set, not yet shown.
    std::int16_t Prepare(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        std::int16_t n = -1;
        bool ok = false;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that
        // returns void. The lines below run even after a failed reservation.
        EXPECT_TRUE(ReserveNewField(t.ctx, n, ok));
        LayoutFieldModel& e = E(n);
        e.FieldKind = kind;
        e.PosX = x;
        // For a line the last two values are its end point, not a size.
        e.PosY = y;
        e.FieldWidth = w;
        e.FieldHeight = h;
        e.FontName = QStringLiteral("ＭＳ 明朝");
        e.FontSize = 12;
        e.DispString = QStringLiteral("Text");
        return n;
    }

    // Positions come from the elements as they stand at this call, so a later change to an element
    // takes effect only with another Show. The result is ShowField's alone; a failing GetShowPos
    // is recorded by the EXPECT and does not stop the showing.
    bool Show(const List& fields, bool isNew, bool select) {
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        EXPECT_TRUE(GetShowPos(t.ctx, fields, pos, count));
        return ShowField(t.ctx, pos, isNew, select);
    }

    TestContext t;
};

TEST_F(FieldDisplay, EveryKindIsPlacedAtTwoZoomsFromEachOriginCorner) {
    struct Kind {
        std::int32_t kind;
        std::int32_t x, y, w, h;  // from the top-left corner; a line: start and end
    };
    // The line runs from right to left, (60, 30) to (20, 45), so its left edge has to come from
    // the end point and not from the start.
    const Kind kinds[] = {
        {FieldKindCode::String, 20, 30, 40, 10},  {FieldKindCode::Image, 20, 30, 40, 25},
        {FieldKindCode::Line, 60, 30, 20, 45},    {FieldKindCode::Rectangle, 20, 30, 40, 25},
        {FieldKindCode::Circle, 20, 30, 40, 25},  {FieldKindCode::Stamp, 20, 30, 25, 25},
    };
    // Offsets other than zero make a position on the display differ from one within the image; a
    // mix-up of the two would go unseen at 0.
    t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = -5;
    t.ctx.frmMain.ledWorkArea.ImageDisplayTop = -7;
    for (const int zoom : {100, 50}) {
        ZoomTo(t, zoom);
        // Pixels per millimetre, about 3.78 at zoom 100 and 1.89 at 50. The expression runs from
        // left to right in floating point, so a zoom of 50 is not lost to integer division.
        const double perMm = 96 / 25.4 * zoom / 100;
        for (const Kind& k : kinds) {
            for (std::int32_t origin = 0; origin < 4; ++origin) {
                // Origin 0 is the top-left corner, 1 the bottom-left, 2 the top-right and 3 the
                // bottom-right.
                const bool fromRight = origin == 2 || origin == 3;
                const bool fromBottom = origin == 1 || origin == 3;
                // Mirrors a coordinate in the 210 x 297 mm image: 20 mm from the left is handed
                // over as 190 from the right. The field lands in the same place for each origin,
                // so the expected pixels below need only the top-left values.
                const auto fx = [&](std::int32_t v) { return fromRight ? 210 - v : v; };
                const auto fy = [&](std::int32_t v) { return fromBottom ? 297 - v : v; };
                const bool line = k.kind == FieldKindCode::Line;
                const std::int32_t px = fx(k.x), py = fy(k.y);
                // The end point of a line is mirrored like its start, while a width or height is
                // the same from any corner.
                const std::int32_t pw = line ? fx(k.w) : k.w, ph = line ? fy(k.h) : k.h;
                const std::int16_t n = AddField(t, k.kind, px, py, pw, ph, origin);
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " kind " << k.kind << " origin " << origin);

                const LayoutFieldModel& e = E(n);
                const FieldSlot& s = Slot(n);
                // The element keeps its position from its own corner.
                EXPECT_EQ(e.PosX, px);
                EXPECT_EQ(e.PosY, py);
                EXPECT_EQ(e.FieldWidth, pw);
                EXPECT_EQ(e.FieldHeight, ph);

                // For the line: left is min(60, 20) = 20 and width is |20 - 60| = 40.
                const double left = line ? std::min(k.x, k.w) : k.x;
                const double top = line ? std::min(k.y, k.h) : k.y;
                const double width = line ? std::abs(k.w - k.x) : k.w;
                if (k.kind == FieldKindCode::String) {
                    // String fields are laid out with 3.775 pixels per millimetre, not 96 / 25.4.
                    // For 20 mm at zoom 100 that is 75.5 against 75.59, and the gap grows with the
                    // distance, so the two factors are not interchangeable.
                    EXPECT_EQ(s.ShowLeft, Vb::ToInt32(zoom / 100.0 * (left * 3.775)));
                    EXPECT_EQ(s.ShowWidth, Vb::ToInt32(zoom / 100.0 * (width * 3.775)));
                } else {
                    EXPECT_EQ(s.ShowLeft, Vb::ToInt32(left * perMm));
                    EXPECT_EQ(s.ShowTop, Vb::ToInt32(top * perMm));
                }
                const FieldElementLayout& layout = e.Layout();
                // The element is larger than the rectangle it shows: it starts earlier by its
                // margin, which is taken off to get the control's position.
                EXPECT_EQ(s.CtlX, layout.show.Left - layout.margin.Left);
                EXPECT_EQ(s.CtlY, layout.show.Top - layout.margin.Top);
                // The display offset enters only here, so CtlX and CtlY stay relative to the
                // image. Element coordinates count 15 units to the pixel.
                EXPECT_FLOAT_EQ(e.Left, (-5 + s.CtlX) * 15.0f);
                EXPECT_FLOAT_EQ(e.Top, (-7 + s.CtlY) * 15.0f);
                EXPECT_FLOAT_EQ(e.Width, layout.ElementWidth() * 15.0f);
                EXPECT_FLOAT_EQ(e.Height, layout.ElementHeight() * 15.0f);
                EXPECT_TRUE(e.Visible());
                // Fields pile up over the loops, and the newest takes the highest number, counted
                // from 0.
                EXPECT_EQ(s.Order, t.ctx.fields.FieldCount - 1);
            }
        }
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldDisplay, NewFieldsAreNumberedInListOrderAndFocused) {
    // These five hold the numbers 0 to 4, so the new ones have to start at 5.
    for (int i = 0; i < 5; ++i) AddField(t, FieldKindCode::Rectangle, 10, 10, 5, 5);
    // A braced list is evaluated from left to right, so the fields are reserved in the order in
    // which they are listed.
    const List fresh{Prepare(FieldKindCode::Circle, 10, 10, 5, 5), Prepare(FieldKindCode::Line, 1, 1, 9, 9),
                     Prepare(FieldKindCode::Rectangle, 3, 3, 5, 5)};
    ASSERT_TRUE(Show(fresh, true, false));
    EXPECT_EQ(Slot(fresh[0]).Order, 5);
    EXPECT_EQ(Slot(fresh[1]).Order, 6);
    EXPECT_EQ(Slot(fresh[2]).Order, 7);
    EXPECT_EQ(t.ctx.fields.FieldCount, 8);
    // The last field of the list is asked to take the focus, and only once.
    EXPECT_EQ(E(fresh[2]).focusRequests, 1);
}

TEST_F(FieldDisplay, SelectingMakesTheListedFieldsTheSelection) {
    const std::int16_t before = AddField(t, FieldKindCode::Rectangle, 10, 10, 5, 5);
    const std::int16_t listed = AddField(t, FieldKindCode::Circle, 50, 10, 5, 5);
    // A field selected beforehand shows that the listed fields replace the selection and are not
    // added to it.
    ASSERT_TRUE(ChangeSelectMode(t.ctx, before, true));
    const std::int16_t guide = AddGuideline(t, GuideDirection::Vertical, 40);
    // SelectGuideline gets a copy, so guide still names the guideline in the check below.
    std::int16_t slot = guide;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));

    ASSERT_TRUE(Show({listed}, false, true));
    EXPECT_FALSE(Slot(before).Selected);
    EXPECT_TRUE(Slot(listed).Selected);
    EXPECT_TRUE(E(listed).SelectMode());
    // Selecting also has to set up the zones by which the mouse finds the field's handles.
    EXPECT_TRUE(t.ctx.editor.mouse.FieldHandleZones[static_cast<std::size_t>(listed)][HandleCode::TopLeft].Present());
    // Only the field selection is replaced; a selected guideline keeps its state.
    EXPECT_TRUE(GuidelineAt(t.ctx, guide).Selected);
    EXPECT_EQ(Slot(listed).Order, 1);  // not new: the number stays
}

TEST_F(FieldDisplay, AStringFieldsShowRectangleComesFromItsMillimetres) {
    struct Case {
        int zoom;
        std::int16_t angle;
        std::int32_t w, h, showWidth, showHeight;
    };
    const Case cases[] = {
        {100, 0, 10, 5, 38, 19},     // 37.75, 18.875
        {50, 0, 100, 10, 189, 19},   // 188.75, 18.875
        {100, 90, 40, 10, 38, 151},  // turned: width and height change places
        {100, 270, 40, 10, 38, 151},
    };
    for (const Case& c : cases) {
        ZoomTo(t, c.zoom);
        const std::int16_t n = Prepare(FieldKindCode::String, 10, 10, c.w, c.h);
        // Angle and zoom are set between Prepare and Show because the rectangle is worked out from
        // the element during Show.
        E(n).RotationAngle = c.angle;
        E(n).Zoom = static_cast<std::int16_t>(c.zoom);
        ASSERT_TRUE(Show({n}, true, false));
        EXPECT_EQ(Slot(n).ShowWidth, c.showWidth) << c.zoom << " " << c.angle;
        EXPECT_EQ(Slot(n).ShowHeight, c.showHeight) << c.zoom << " " << c.angle;
    }
}

TEST_F(FieldDisplay, PlaceholderFieldsAreMeasuredWithTheDateAndTheUserName) {
    const std::int16_t date1 = Prepare(FieldKindCode::String, 10, 10, 40, 10);
    const std::int16_t date2 = Prepare(FieldKindCode::String, 10, 30, 40, 10);
    const std::int16_t user = Prepare(FieldKindCode::String, 10, 50, 40, 10);
    const std::int16_t plain = Prepare(FieldKindCode::String, 10, 70, 40, 10);
    // With size priority 2 the text determines the field's size, so each of the four fields has
    // its text measured.
    for (std::int16_t n : {date1, date2, user, plain}) E(n).SizePriority = 2;
    E(date1).FieldName = FieldNameText::SystemDate;
    E(date2).FieldName = FieldNameText::SystemDate;
    E(user).FieldName = FieldNameText::UserName;
    // The trailing space makes the name differ from the placeholder. The match has to be exact, so
    // this field is measured with its own text.
    E(plain).FieldName = QStringLiteral("※システム日付 ");  // not the placeholder
    ASSERT_TRUE(Show({date1, date2, user, plain}, true, false));

    QStringList measured;
    // The measurer receives bytes in the system code page; they are converted back to compare them
    // as text.
    for (const QByteArray& text : t.measurer->texts) measured << CodePage::FromSystem(text);
    EXPECT_EQ(measured, QStringList({"2024/3/5", "2024/3/5", "tanaka", "Text"}));
    // One reading of the clock serves the whole list, so two date fields shown together cannot get
    // different dates around midnight.
    EXPECT_EQ(t.clock->reads, 1);
}

TEST_F(FieldDisplay, AUserNameTheSystemCannotTellFailsSilently) {
    const std::int16_t n = Prepare(FieldKindCode::String, 10, 10, 40, 10);
    E(n).SizePriority = 2;
    E(n).FieldName = FieldNameText::UserName;
    t.userName->name = std::nullopt;
    // Show reports the failure through its result alone. The measuring failure tested further
    // down, in contrast, also leaves a message.
    EXPECT_FALSE(Show({n}, true, false));
    EXPECT_TRUE(t.messages->calls.empty());
}

class TextFit : public FieldDisplay {
protected:
    TextFit() {
        // At 18.75 points (12 pixels on a 200-dpi image) the text measures
        // 236 x 62 pixels, 30 x 8 mm; the extent grows with the size.
        t.measurer->metrics = [](const MeasuringFont& font, const QByteArray&) {
            // Both sides scale linearly with the size: 9.375 points, half of 18.75, give 118 x 31
            // pixels. A smaller font thus always shrinks the text in proportion, apart from
            // rounding.
            return TextExtent{static_cast<std::int32_t>(std::lround(font.Size * 236 / 18.75)),
                              static_cast<std::int32_t>(std::lround(font.Size * 62 / 18.75))};
        };
    }

    // The size that fits the text into w x h mm.
    double FitSize(std::int16_t n, std::int32_t w, std::int32_t h) {
        // Takes the font and text from the element as it is now, so the tests call this after
        // Show. On failure the size stays 0 unless GetFitFontSize wrote to it.
        const FitTextInfo info{E(n).FontName, E(n).FontBold, E(n).FontItalic, E(n).DispString};
        double size = 0;
        EXPECT_TRUE(GetFitFontSize(t.ctx, w, h, info, size));
        return size;
    }

    QString SizeTool() { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_Size").ComboBox().Text(); }
};

TEST_F(TextFit, ATextLargerThanTheRoomLeftIsCutAndItsFontFitted) {
    // Measuring works through the window's own font, so it is kept here to check that Show puts it
    // back.
    const MeasuringFont windowFont = t.ctx.frmMain.Font;
    // At x = 190 only 20 mm are left of the 210 mm image, while the text needs 30 x 8 mm. The
    // width is cut to 20 and the height stays 8.
    const std::int16_t n = Prepare(FieldKindCode::String, 190, 100, 5, 5);
    E(n).SizePriority = 2;
    ASSERT_TRUE(Show({n}, true, false));
    // After the cut the box determines the font and no longer the reverse, so the priority changes
    // from 2 to 1.
    EXPECT_EQ(E(n).SizePriority, 1);
    EXPECT_EQ(E(n).FontSize, Vb::ToInt16(FitSize(n, 20, 8)));
    float pt = 0;
    ASSERT_TRUE(GetStdFontSizePt(t.ctx, static_cast<std::int16_t>(E(n).FontSize), pt));
    EXPECT_FLOAT_EQ(E(n).DispFontSize, pt);
    // The size box of the toolbar has to follow the fitted font.
    EXPECT_EQ(SizeTool(), Vb::NumberToText(pt));
    EXPECT_EQ(Slot(n).ShowWidth, 76);   // 20 mm: 75.5
    EXPECT_EQ(Slot(n).ShowHeight, 30);  // 8 mm: 30.2
    EXPECT_EQ(t.ctx.frmMain.Font, windowFont);
}

TEST_F(TextFit, ATurnedTextIsCutAcrossTheImage) {
    // Turned by 90 degrees, the text's 8 mm height lies across the image, where only 5 mm are left
    // from x = 205. The cut therefore falls on the height, and the 30 mm width runs down the image
    // with room to spare.
    const std::int16_t n = Prepare(FieldKindCode::String, 205, 100, 5, 5);
    E(n).SizePriority = 2;
    E(n).RotationAngle = 90;
    ASSERT_TRUE(Show({n}, true, false));
    EXPECT_EQ(E(n).SizePriority, 1);
    // 30 x 5 mm, turned: 5 mm across, 30 mm down.
    EXPECT_EQ(Slot(n).ShowWidth, 19);
    // 30 mm x 3.775 = 113.25.
    EXPECT_EQ(Slot(n).ShowHeight, 113);
    EXPECT_EQ(E(n).FontSize, Vb::ToInt16(FitSize(n, 30, 5)));
}

TEST_F(TextFit, ATextThatFitsChangesNoSizeSetting) {
    // The text ends at 100 + 30 = 130 mm, well inside the 210 mm image, so nothing is cut and the
    // font size stays as set.
    const std::int16_t n = Prepare(FieldKindCode::String, 100, 100, 5, 5);
    E(n).SizePriority = 2;
    const QString tool = SizeTool();
    ASSERT_TRUE(Show({n}, true, false));
    EXPECT_EQ(E(n).SizePriority, 2);
    EXPECT_EQ(E(n).FontSize, 12);
    EXPECT_EQ(SizeTool(), tool);
    EXPECT_EQ(Slot(n).ShowWidth, 113);  // 30 mm
}

TEST_F(TextFit, AFieldSizeFirstBoxTooSmallForAnyFontGetsSizeOne) {
    const std::int16_t n = Prepare(FieldKindCode::String, 100, 100, 0, 0);
    // With priority 1 the font follows the box. A box of 0 x 0 has no fitting size, and 1 is the
    // lower limit.
    E(n).SizePriority = 1;
    ASSERT_TRUE(Show({n}, true, false));
    EXPECT_EQ(E(n).FontSize, 1);
    EXPECT_FLOAT_EQ(E(n).DispFontSize, 1.0f);  // 0.75 to the half point above
}

TEST_F(TextFit, TheMeasuringFontIsPutBackWhenMeasuringFails) {
    const MeasuringFont windowFont = t.ctx.frmMain.Font;
    const std::int16_t n = Prepare(FieldKindCode::String, 100, 100, 5, 5);
    E(n).SizePriority = 2;
    t.ctx.editor.baseImage.DotsPerMm = 0;  // millimetres cannot be worked out
    EXPECT_FALSE(Show({n}, true, false));
    EXPECT_EQ(t.ctx.frmMain.Font, windowFont);
    // ASSERT, because the next line reads element 0 of the list.
    ASSERT_EQ(t.messages->calls.size(), 1u);
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" GetStringFieldSize"));
}

TEST_F(FieldDisplay, AStampLargerThanTheImageIsHandedOverAsTheSmallerSide) {
    // The image is 210 x 297 mm. A stamp is limited on both sides by the smaller one, so 250 x 250
    // becomes 210 x 210 and stays square.
    const std::int16_t n = Prepare(FieldKindCode::Stamp, 0, 0, 250, 250);
    ASSERT_TRUE(Show({n}, true, false));
    EXPECT_EQ(E(n).FieldWidth, 210);
    EXPECT_EQ(E(n).FieldHeight, 210);
}

// A field that cannot be shown is no unexpected error: it is removed, the
// others are shown, and one box of the program names it. A new field is
// said not to be added; a field of the layout, whose last shown state
// cannot be shown either, is said to be taken out, and the layout counts
// as changed.
TEST_F(FieldDisplay, ARefusedFieldIsRemovedNamedAndTheOthersAreStillShown) {
    const List fields{Prepare(FieldKindCode::Rectangle, 10, 10, 5, 5), Prepare(FieldKindCode::Circle, 12, 14, 5, 5),
                      Prepare(FieldKindCode::Line, 10, 10, 50, 50)};
    E(fields[1]).Zoom = 0;  // the element cannot lay itself out
    // A refused field does not make the call fail; callers cannot tell a refusal from this result.
    EXPECT_TRUE(Show(fields, true, false));
    EXPECT_TRUE(E(fields[0]).Visible());
    EXPECT_TRUE(E(fields[2]).Visible());
    EXPECT_FALSE(t.ctx.frmMain.LayoutField.Exists(fields[1]));
    EXPECT_FALSE(Slot(fields[1]).Used());
    // The refused field uses up no number, so the two shown fields are 0 and 1 without a gap.
    EXPECT_EQ(Slot(fields[0]).Order, 0);
    EXPECT_EQ(Slot(fields[2]).Order, 1);
    EXPECT_EQ(t.ctx.fields.FieldCount, 2);
    EXPECT_TRUE(t.messages->calls.empty());
    // Prepare sets no field name, so the box identifies the field by its position alone. A named
    // field has its name put before the position, as in the next test.
    EXPECT_EQ(t.boxes->calls, (std::vector<BoxCall>{{kProgramTitle,
                                                     QStringLiteral("次のフィールドは表示できないため追加しませんでした。\n"
                                                                    "(12, 14 mm)"),
                                                     false, MainWindowHandle(t.ctx)}}));
    // A new field that was refused was never part of the layout, so nothing counts as changed.
    EXPECT_FALSE(t.ctx.editor.LayoutModified);

    // Shown again (not new), the field in the middle of the stack refuses
    // even as it was shown last: the others close up and the count drops.
    t.boxes->calls.clear();
    const std::int16_t top = AddField(t, FieldKindCode::Rectangle, 1, 1, 5, 5);
    // A zoom of 0 rules out the last shown state too, so the field is removed. A bad width, as in
    // the next test, can be put back.
    E(fields[2]).Zoom = 0;
    EXPECT_TRUE(Show({fields[0], fields[2], top}, false, false));
    EXPECT_FALSE(Slot(fields[2]).Used());
    EXPECT_EQ(Slot(fields[0]).Order, 0);
    // The stack was 0, 1, 2 with the removed field at 1, so the top one moves down from 2 to 1.
    EXPECT_EQ(Slot(top).Order, 1);
    EXPECT_EQ(t.ctx.fields.FieldCount, 2);
    EXPECT_TRUE(E(top).Visible());
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(t.boxes->calls, (std::vector<BoxCall>{{kProgramTitle,
                                                     QStringLiteral("次のフィールドは表示できないため削除しました。\n"
                                                                    "(10, 10 mm)\n"
                                                                    "保存すると、これらのフィールドはファイルに残りません。"),
                                                     false, MainWindowHandle(t.ctx)}}));
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

// A change that a field cannot be shown with is refused: the field is shown
// as it was last shown, with every property it had, in its place in the
// stack and its selection, and one box says so. The other fields listed
// take their change.
TEST_F(FieldDisplay, AChangeAFieldCannotBeShownWithIsPutBack) {
    const std::int16_t kept = AddField(t, FieldKindCode::String, 20, 30, 40, 10);
    const std::int16_t other = AddField(t, FieldKindCode::String, 20, 60, 40, 10);
    E(kept).FieldName = QStringLiteral("氏名");
    // Shown again after naming, so that the name belongs to the last shown state, which is what a
    // refused change returns to.
    ASSERT_TRUE(Show({kept, other}, false, false));
    ASSERT_TRUE(ChangeSelectMode(t.ctx, kept, true));
    // A copy and not a reference, since Show may write to the slot.
    const FieldSlot before = Slot(kept);
    const float left = E(kept).Left;

    // A width below zero: no element lays that out.
    for (const std::int16_t n : {kept, other}) E(n).ForeColor = 0x0000FF;
    // Both fields get the new colour but only this one the impossible width: the colour has to be
    // undone here and kept on the other field.
    E(kept).FieldWidth = -5;
    EXPECT_TRUE(Show({kept, other}, false, false));

    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(t.boxes->calls,
              (std::vector<BoxCall>{{kProgramTitle,
                                     QStringLiteral("次のフィールドは変更後の内容では表示できないため、変更前の状態に戻しました。\n"
                                                    "「氏名」(20, 30 mm)"),
                                     false, MainWindowHandle(t.ctx)}}));
    ASSERT_TRUE(Slot(kept).Used());
    EXPECT_TRUE(E(kept).Visible());
    EXPECT_EQ(E(kept).FieldWidth, 40);
    EXPECT_NE(E(kept).ForeColor, 0x0000FF);
    EXPECT_EQ(E(kept).FieldName, QStringLiteral("氏名"));
    EXPECT_EQ(E(kept).Left, left);
    EXPECT_EQ(Slot(kept).Order, before.Order);
    EXPECT_TRUE(Slot(kept).Selected);
    EXPECT_TRUE(E(kept).SelectMode());
    EXPECT_EQ(E(other).ForeColor, 0x0000FF);
    EXPECT_EQ(t.ctx.fields.FieldCount, 2);
    // A change that was put back leaves the modified flag alone, unlike a removal from the layout.
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

// A caller that names the refused fields itself gets them listed: removed
// as above, the others shown, and no message.
TEST_F(FieldDisplay, ARefusedFieldIsListedForACallerThatNamesIt) {
    const List fields{Prepare(FieldKindCode::Rectangle, 10, 10, 5, 5), Prepare(FieldKindCode::Circle, 10, 10, 5, 5),
                      Prepare(FieldKindCode::Line, 10, 10, 50, 50)};
    E(fields[1]).Zoom = 0;
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    ASSERT_TRUE(GetShowPos(t.ctx, fields, pos, count));
    // The leftover 99 shows that ShowField replaces the list's contents and does not append to
    // them.
    List refused{99};
    EXPECT_TRUE(ShowField(t.ctx, pos, true, false, refused));
    EXPECT_EQ(refused, List{fields[1]});
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_FALSE(Slot(fields[1]).Used());
    EXPECT_TRUE(E(fields[0]).Visible());
    EXPECT_TRUE(E(fields[2]).Visible());
    EXPECT_EQ(t.ctx.fields.FieldCount, 2);
}

TEST_F(FieldDisplay, ARefusedElementZeroIsResetNotUnloaded) {
    const std::int16_t n = Prepare(FieldKindCode::Image, 10, 10, 5, 5);
    // The first field reserved on an empty work area is element 0, which the rest of the test
    // depends on.
    ASSERT_EQ(n, 0);
    E(n).Zoom = 0;
    EXPECT_TRUE(Show({n}, true, false));
    // Element 0 stays loaded where other refused elements disappear. It is hidden and returned to
    // its initial values, and its slot is free again.
    EXPECT_TRUE(t.ctx.frmMain.LayoutField.Exists(0));
    EXPECT_FALSE(E(0).Visible());
    EXPECT_EQ(E(0).Zoom, 100);  // fresh
    EXPECT_FALSE(Slot(0).Used());
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(t.boxes->calls.size(), 1u);
}

}  // namespace
