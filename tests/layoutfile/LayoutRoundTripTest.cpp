// Random layouts written and read back give the same document (view,
// fields, groups, snap links, vague area, guidelines, print settings), and
// writing the read document gives the same bytes again.

#include "context/DefProp.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFixture.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutValueIo.h"
#include "layoutfile/LayoutWriter.h"
#include "layoutfile/PrintSettings.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>

namespace {

// Every draw of a test run comes from one generator, so a seed stands for a whole layout. Adding,
// removing or moving a single call shifts the draws after it and gives the later seeds' layouts
// new contents. The distribution is left to the standard library, so the same seed may give
// another layout on another platform.
class Random {
public:
    explicit Random(std::uint32_t seed) : gen_(seed) {}
    // Both bounds are included and `low` must not exceed `high`; Int(0, 0) gives 0.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(gen_); }
    bool Bool() { return Int(0, 1) == 1; }

    // A text the format keeps as it is: no blank at either end, no line
    // break, every character in code page 932; sometimes long.
    QString Text(bool allowLong = true) {
        // Besides letters this holds the characters an INI file gives a meaning to (brackets, "=",
        // ";", quotes, backslash), a blank, and both half-width and full-width Japanese
        // characters.
        static const QString alphabet = QStringLiteral(
            "abcXYZ019-_.,()=[]%&#!?;:'\"\\ あいうえおかきくけこんー請求書御中様宛名日付印鑑社員部課"
            "ｱｲｳｴｵﾃｽﾄＭＳＰ明朝ゴシック");
        // One text in ten is long, 200 to 3000 characters; the others have 1 to 12.
        const int length = allowLong && Int(0, 9) == 0 ? Int(200, 3000) : Int(1, 12);
        QString text;
        for (int i = 0; i < length; ++i) text += alphabet[Int(0, static_cast<int>(alphabet.size()) - 1)];
        while (text.startsWith(u' ')) text.remove(0, 1);
        while (text.endsWith(u' ')) text.chop(1);
        // A draw of blanks only has been stripped to nothing by now; "x" keeps the result from
        // being empty.
        return text.isEmpty() ? QStringLiteral("x") : text;
    }
    // A file or folder name.
    QString Name() {
        // Separators and dots go, so that a name stays one path component and the only extension
        // is the one the caller adds. Removing them can bare a blank at either end, hence the
        // second trim.
        QString name = Text(false).remove(u'\\').remove(u'/').remove(u'.').trimmed();
        return name.isEmpty() ? QStringLiteral("n") : name;
    }

private:
    std::mt19937 gen_;
};

// What a field section holds, and the field's position from the image's
// top-left corner.
struct FieldDoc {
    DefProp members;
    double x = 0, y = 0, w = 0, h = 0;
    // The doubles are compared exactly, without tolerance: a position must come back as the same
    // number.
    bool operator==(const FieldDoc&) const = default;
};

// Group numbers by first appearance; 0 stays 0.
std::vector<std::int16_t> Normalized(const std::vector<std::int16_t>& groups) {
    std::map<std::int16_t, std::int16_t> numbers;
    std::vector<std::int16_t> out;
    for (const std::int16_t g : groups) {
        if (g == 0) {
            out.push_back(0);
            continue;
        }
        // The size is taken before the insertion, so a new group gets the next number from 1 on; a
        // known group keeps its number, as try_emplace leaves an existing entry alone. {7, 7, 0,
        // 3, 7} becomes {1, 1, 0, 2, 1}.
        out.push_back(numbers.try_emplace(g, static_cast<std::int16_t>(numbers.size() + 1)).first->second);
    }
    return out;
}

// A random entry of `numbers`, or -1.
std::int16_t LinkTo(Random& r, const std::vector<std::int16_t>& numbers) {
    // With no guidelines the range shrinks to -1..-1, so the answer is -1 and the list is not
    // indexed. The size becomes an int before 1 is taken off, as an unsigned 0 would wrap around.
    const int i = r.Int(-1, static_cast<int>(numbers.size()) - 1);
    return i < 0 ? std::int16_t{-1} : numbers[static_cast<size_t>(i)];
}

// Gives the field a random kind's worth of members, a place on the image and
// links to guidelines of the right direction (horizontal `hGuides`,
// vertical `vGuides`), with snap bits that may stand without a link.
void Randomize(Random& r, LayoutFieldModel& e, FieldSlot& s, const QString& workFolder,
               const std::vector<std::int16_t>& hGuides, const std::vector<std::int16_t>& vGuides) {
    const int W = LayoutFixture::kImageWidthMm, H = LayoutFixture::kImageHeightMm;
    e.Origin = r.Int(0, 3);
    // Origins 2 and 3 measure x from the right edge, 1 and 3 measure y from the bottom edge.
    const bool fromRight = e.Origin == 2 || e.Origin == 3;
    const bool fromBottom = e.Origin == 1 || e.Origin == 3;
    const auto cx = [&](int x) { return fromRight ? W - x : x; };
    const auto cy = [&](int y) { return fromBottom ? H - y : y; };
    // A line keeps its second end point in FieldWidth and FieldHeight, so these are mirrored like
    // the first point; the end points are drawn independently and may lie in any order.
    if (e.FieldKind == FieldKindCode::Line) {
        e.PosX = cx(r.Int(0, W));
        e.PosY = cy(r.Int(0, H));
        e.FieldWidth = cx(r.Int(0, W));
        e.FieldHeight = cy(r.Int(0, H));
    } else {
        // The size is drawn first so that the position can be limited to keep the box on the
        // image. What gets mirrored is the box's left or top edge: with W = 200, x = 30 and w =
        // 50, an origin on the right gives PosX 170, not 120.
        const int w = r.Int(0, W), h = r.Int(0, H);
        e.PosX = cx(r.Int(0, W - w));
        e.PosY = cy(r.Int(0, H - h));
        e.FieldWidth = w;
        e.FieldHeight = h;
    }
    e.CompPattern = r.Int(0, 6);
    e.AbsorbState = r.Int(0, 15);
    s.HGuideNo = LinkTo(r, hGuides);
    s.VGuideNo = LinkTo(r, vGuides);
    // From here on the members are set whatever the field's kind; which of them count is left to
    // SectionProperties, which both sides of the comparison go through.
    e.FontName = r.Text();
    e.FontBold = r.Bool();
    e.FontItalic = r.Bool();
    e.FontSize = r.Int(1, 400);
    // Steps of one half from 1 to 200, which a float holds exactly.
    e.DispFontSize = static_cast<float>(r.Int(2, 400)) / 2;
    e.ForeColor = r.Int(0, 16777215);
    e.BackColor = r.Int(0, 16777215);
    e.BackStyle = r.Int(0, 1);
    e.TextAlign = r.Int(0, 2);
    e.SizePriority = r.Int(0, 2);
    e.DispString = r.Text();
    e.FieldFrame = r.Bool();
    e.FieldName = r.Text();
    e.RotationAngle = static_cast<std::int16_t>(90 * r.Int(0, 3));
    e.FitMode = r.Int(0, 2);
    // Four forms of picture: in a subfolder of the work folder, at an absolute path elsewhere,
    // directly in the work folder, and the placeholder text that is no path.
    switch (r.Int(0, 3)) {
        case 0: e.DispImage = workFolder + "/IMAGE/" + r.Name() + "/" + r.Name() + ".bmp"; break;
        case 1: e.DispImage = "/srv/" + r.Name() + "/" + r.Name() + ".tif"; break;
        case 2: e.DispImage = workFolder + "/" + r.Name(); break;  // no extension
        default: e.DispImage = QStringLiteral("画像項目"); break;  // no picture yet
    }
    e.LineWidth = static_cast<std::int16_t>(r.Int(1, 655));
    e.LineColor = r.Int(0, 16777215);
    e.ArrowType = r.Int(0, 3);
    e.StampType = static_cast<std::int16_t>(r.Int(0, 2));
    e.VagueFlag = r.Bool();
    e.TopString = r.Text();
    e.CenterString = r.Text();
    e.BottomString = r.Text();
    e.TopFieldName = r.Text();
    e.CenterFieldName = r.Text();
    e.BottomFieldName = r.Text();
    e.StampDateType = r.Int(0, 4);
}

// A guideline: number, direction, position.
using GuideDoc = std::array<std::int32_t, 3>;

// The test fills one of these from the layout it sets up and another from the session that read
// the file.
struct Document {
    LayoutConfigRecord config;
    QString baseImage;
    std::vector<FieldDoc> fields;
    std::vector<std::int16_t> groups;
    std::optional<std::array<double, 4>> vague;  // x, y, width, height from the top-left corner
    std::vector<GuideDoc> guidelines;            // ascending order
    PrintSettings print;
};

void ExpectSame(const Document& a, const Document& b) {
    EXPECT_EQ(a.baseImage, b.baseImage);
    EXPECT_EQ(a.config.ColorMode, b.config.ColorMode);
    EXPECT_EQ(a.config.ZoomPercent, b.config.ZoomPercent);
    EXPECT_EQ(a.config.DisplayX, b.config.DisplayX);
    EXPECT_EQ(a.config.DisplayY, b.config.DisplayY);
    EXPECT_EQ(a.config.ImageQuality, b.config.ImageQuality);
    EXPECT_EQ(a.config.StatusBar, b.config.StatusBar);
    EXPECT_EQ(a.config.Ruler, b.config.Ruler);
    EXPECT_EQ(a.config.Thumbnail, b.config.Thumbnail);
    // The element loop below indexes both lists, so unequal sizes must end the comparison here.
    // The assertion leaves only this function; the caller goes on and notices the failure through
    // HasFailure().
    ASSERT_EQ(a.fields.size(), b.fields.size());
    for (size_t i = 0; i < a.fields.size(); ++i) EXPECT_EQ(a.fields[i], b.fields[i]) << i;
    EXPECT_EQ(a.groups, b.groups);
    EXPECT_EQ(a.vague, b.vague);
    EXPECT_EQ(a.guidelines, b.guidelines);
    EXPECT_EQ(a.print, b.print);
}

// The guidelines of the table in ascending order.
std::vector<GuideDoc> Guidelines(LayoutFixture& f) {
    std::vector<GuideDoc> list;
    for (const GuidelineInfo& g : f.ctx.overlays.GuidelineTable) {
        if (g.Used()) list.push_back({g.UniqueNo, g.Direction, g.Pos});
    }
    // Sorted by Order, not by number, so a rank lost in reading shows up as a different sequence.
    std::sort(list.begin(), list.end(), [&](const GuideDoc& x, const GuideDoc& y) {
        const auto order = [&](const GuideDoc& d) {
            // A guideline's number is also its index in the table.
            return f.ctx.overlays.GuidelineTable.at(static_cast<size_t>(d[0])).Order;
        };
        return order(x) < order(y);
    });
    return list;
}

TEST(LayoutRoundTrip, RandomLayoutsComeBackWholeAndWriteTheSameBytes) {
    QTemporaryDir outside;  // base images outside the work folder
    // Thirty seeds reach each of the four corners several times; the last one also makes the large
    // layout.
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Random r(seed);
        LayoutFixture a;
        const QString work = a.ctx.frmMain.WorkFolderName;
        Document expected;

        // The view and its tools.
        LayoutConfigRecord& c = expected.config;
        c.ColorMode = static_cast<std::uint8_t>(r.Int(0, 1));
        c.ZoomPercent = static_cast<std::int16_t>(r.Int(1, 100));
        c.DisplayX = r.Int(0, 3000);
        c.DisplayY = r.Int(0, 3000);
        c.ImageQuality = static_cast<std::uint8_t>(r.Int(0, 1));
        c.StatusBar = static_cast<std::uint8_t>(r.Int(0, 1));
        c.Ruler = static_cast<std::uint8_t>(r.Int(0, 1));
        c.Thumbnail = static_cast<std::uint8_t>(r.Int(0, 1));
        a.ctx.layoutFile.LayoutConfig = c;
        // The writer takes zoom, display position and tool states from the form, not from the
        // record, so the form has to show the drawn values before the write.
        a.ShowConfig();
        if (r.Bool()) {
            a.ctx.editor.baseImage.BaseImagePath = outside.filePath(r.Name() + ".tif");
            // The codec looks images up by path, so the new path gets an entry too, with the image
            // of the first one. The file made on disk below stays empty.
            a.codec.files.insert(a.ctx.editor.baseImage.BaseImagePath, a.codec.files.first());
            QFile(a.ctx.editor.baseImage.BaseImagePath).open(QIODevice::WriteOnly);
        }
        expected.baseImage = a.ctx.editor.baseImage.BaseImagePath;

        // The vague area inside the image, held in the editor's corner (each
        // corner in turn), or none.
        const int W = LayoutFixture::kImageWidthMm, H = LayoutFixture::kImageHeightMm;
        const std::int32_t corner = static_cast<std::int32_t>(seed % 4);
        a.ctx.editor.VagueOrigin = corner;
        LayoutFieldModel& area = a.ctx.frmMain.VagueArea[0];
        // Three layouts in four have an area. Its size starts at 1 because a missing area is
        // written as zeros.
        if (r.Int(0, 3) != 0) {
            const int w = r.Int(1, W), h = r.Int(1, H);
            const int x = r.Int(0, W - w), y = r.Int(0, H - h);
            // The editor holds the distance from its corner while `expected` keeps the one from
            // the top left: with W = 200 and x = 30, a corner on the right gives PosX 170.
            area.PosX = LayoutCodec::MarksX(corner) ? W - x : x;
            area.PosY = LayoutCodec::MarksY(corner) ? H - y : y;
            area.FieldWidth = w;
            area.FieldHeight = h;
            expected.vague = std::array<double, 4>{1.0 * x, 1.0 * y, 1.0 * w, 1.0 * h};
        }

        // Guidelines with gaps in their numbers, ranked by number.
        std::vector<std::int16_t> hGuides, vGuides;
        for (std::int16_t n = 0; n < 10; ++n) {
            // Each number is kept with a chance of one in three, which leaves the gaps.
            if (r.Int(0, 2) != 0) continue;
            const int direction = r.Int(0, 1);
            // A horizontal guideline (direction 0) lies at a height, so H limits it; a vertical
            // one is limited by W.
            const int pos = r.Int(0, direction == 0 ? H : W);
            a.AddGuideline(n, direction, pos);
            (direction == 0 ? hGuides : vGuides).push_back(n);
            expected.guidelines.push_back({n, direction, pos});
        }

        // Fields of every kind, groups that may be split apart.
        const int fieldCount = seed == 30 ? 300 : r.Int(0, 25);
        for (int i = 0; i < fieldCount; ++i) {
            // About a quarter of the fields stay ungrouped; the others fall at random into six
            // groups, so members of one group are often not neighbours.
            LayoutFieldModel& e =
                a.AddField(r.Int(0, 5), static_cast<std::int16_t>(r.Int(0, 3) == 0 ? 0 : r.Int(1, 6)));
            Randomize(r, e, a.Slot(e), work, hGuides, vGuides);
        }
        // The file numbers its field sections in z-order, so entry i of the expected lists belongs
        // to section i whatever slot the field occupies.
        std::vector<std::int16_t> positionsOf = a.FieldsInZOrder();
        std::vector<FieldShowPos> shown;
        std::int16_t shownCount = 0;
        ASSERT_TRUE(GetShowPos(a.ctx, positionsOf, shown, shownCount));
        std::vector<std::int16_t> groups;
        for (const std::int16_t n : positionsOf) groups.push_back(a.ctx.fields.FieldTable[n].GroupNo);
        // The writer renumbers groups by first appearance, so the numbers in memory cannot be
        // compared as they are.
        expected.groups = Normalized(groups);
        for (size_t i = 0; i < positionsOf.size(); ++i) {
            DefProp members = a.SectionProperties(a.ctx.frmMain.LayoutField[positionsOf[i]]);
            members.GroupNo = expected.groups[i];  // the file's numbers
            const FieldShowPos& p = shown[i];
            expected.fields.push_back({members, p.x, p.y, p.width, p.height});
        }

        // The print settings come from "PrintInfo.ini".
        PrintSettings& print = expected.print;
        // The ranges below hold only values the reader accepts. Others are replaced by defaults, a
        // percentage of 0 by 100 for example, and would not come back.
        print.PrintCompType = r.Int(0, 2);
        print.PrintAddPageType = r.Int(0, 1);
        print.PrintAddPageFilePath = r.Text();
        print.PrintAddNotFileType = r.Int(0, 1);
        print.PrintAddPageOrder = r.Int(0, 1);
        print.PrintVaguePutField = r.Int(0, 1);
        print.PrintPercent = r.Int(1, 100);
        print.PrintPercentPosi = r.Int(0, 6);
        // Paired by index with kPrintKeys below, so the order here must follow that of the keys.
        const QString printValues[] = {
            QString::number(print.PrintCompType),     QString::number(print.PrintAddPageType),
            print.PrintAddPageFilePath,               QString::number(print.PrintAddNotFileType),
            QString::number(print.PrintAddPageOrder), QString::number(print.PrintVaguePutField),
            QString::number(print.PrintPercent),      QString::number(print.PrintPercentPosi)};
        QString printInfo = "[Print]\r\n";
        for (size_t i = 0; i < kPrintKeys.size(); ++i) {
            printInfo += KeyName(kPrintKeys[i]) + "=" + printValues[i] + "\r\n";
        }
        a.t.WriteFile("PrintInfo.ini", printInfo);
        bool ok = false;

        // The result and `ok` are separate: a refused key can leave the result true and only clear
        // `ok`, so both are checked.
        ASSERT_TRUE(a.Write("first.lay", ok));
        ASSERT_TRUE(ok);
        const QString first = a.t.Path("first.lay");

        // Read back in a fresh session on the same work folder and with the
        // same editor settings.
        LayoutFixture b;
        // Paths below the work folder are stored relative to it, so they resolve to the same files
        // only with the same folder.
        b.ctx.frmMain.WorkFolderName = work;
        b.codec.files = a.codec.files;
        b.ctx.editor.VagueOrigin = corner;
        const LayoutFixture::Read read = b.ReadLayout(first);
        ASSERT_TRUE(read.result);
        ASSERT_TRUE(read.loaded);
        Document got;
        got.config = b.ctx.layoutFile.LayoutConfig;
        got.baseImage = b.ctx.editor.baseImage.BaseImagePath;
        for (std::int16_t i = 0; i < read.count; ++i) {
            const FieldShowPos& p = read.positions[static_cast<size_t>(i)];
            got.fields.push_back(
                {b.SectionProperties(b.ctx.frmMain.LayoutField[p.index]), p.x, p.y, p.width, p.height});
        }
        got.groups = Normalized(read.groups);
        EXPECT_EQ(got.groups, read.groups);  // the file numbers them so already
        if (read.vagueCount > 0) {
            const FieldShowPos& v = read.vague.at(0);
            got.vague = std::array<double, 4>{v.x, v.y, v.width, v.height};
            const LayoutFieldModel& areaB = b.ctx.frmMain.VagueArea[0];
            // Both editors use the same corner, so the stored numbers must match as well, not just
            // the place on the image.
            EXPECT_EQ(std::vector<int>({areaB.PosX, areaB.PosY, areaB.FieldWidth, areaB.FieldHeight}),
                      std::vector<int>({area.PosX, area.PosY, area.FieldWidth, area.FieldHeight}));
        }
        got.guidelines = Guidelines(b);
        got.print = read.print;
        ExpectSame(expected, got);

        // Writing the read document gives the same bytes.
        b.ctx.layoutFile.CurrentLayoutPath = first;
        // A save takes its print settings from the previously current layout, so this must name
        // the first file for the "Print" sections to agree.
        b.ctx.layoutFile.PreviousLayoutPath = first;
        ASSERT_TRUE(b.Write("second.lay", ok));
        ASSERT_TRUE(ok);
        // The bytes also show differences in key order or number format, which the comparison of
        // documents cannot see.
        EXPECT_EQ(b.t.ReadBytes("second.lay"), a.t.ReadBytes("first.lay"));
        EXPECT_TRUE(a.t.messages->calls.empty());
        EXPECT_TRUE(b.t.messages->calls.empty());
        // One broken seed is enough to look into; the trace names it.
        if (HasFailure()) break;
    }
}

// An image field's picture comes back as it was: the placeholder of a field
// without picture is no path and is not resolved against the work folder.
TEST(LayoutRoundTrip, APictureComesBackAsItWasStored) {
    struct Case {
        QString picture;  // below the work folder when it starts with "/"
        // The value expected in the file: relative to the work folder, with backslashes, and with
        // ".\" in front when the picture lies directly in that folder.
        QString stored;
    } cases[] = {
        {"画像項目", "画像項目"},
        {"/IMAGE/社印.bmp", "IMAGE\\社印.bmp"},
        {"/社印", ".\\社印"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        LayoutFixture a;
        const QString work = a.ctx.frmMain.WorkFolderName;
        const QString picture = c.picture.startsWith(u'/') ? work + c.picture : c.picture;
        a.AddField(FieldKindCode::Image).DispImage = picture;
        bool ok = false;
        ASSERT_TRUE(a.Write("a.lay", ok));
        ASSERT_TRUE(ok);
        QString stored;
        // Reads the raw value, since an error in writing could be undone by a matching one in
        // reading and stay hidden from the round trip.
        ASSERT_TRUE(ReadLayoutValue(a.ctx, a.t.Path("a.lay"), "0", KeyName(FieldKey::DispImage), stored));
        EXPECT_EQ(stored, c.stored);

        LayoutFixture b;
        b.ctx.frmMain.WorkFolderName = work;
        b.codec.files = a.codec.files;
        const LayoutFixture::Read read = b.ReadLayout(a.t.Path("a.lay"));
        ASSERT_TRUE(read.result);
        ASSERT_EQ(read.count, 1);
        EXPECT_EQ(b.ctx.frmMain.LayoutField[read.positions[0].index].DispImage, picture);
    }
}

}  // namespace
