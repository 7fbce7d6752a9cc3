/*
 * Keeps the toolbar design in constant tables and assembles a ToolbarLayout from them. The tables
 * refer to a tool by the address of its ToolId string, and DesignToolbarLayout joins tools to
 * lists, menus and initial states by comparing those addresses. The Find functions compare the ID
 * text instead, so a caller may pass its own copy of an ID. Captions and other texts stay UTF-16
 * literals until CatalogueText makes a QString of them. The tables are never changed at run time,
 * so the spans and row pointers given out stay valid for the whole run.
 */
#include "common/ToolCatalogue.h"

#include "platform/controls/ToolbarTool.h"

#include <QHash>

#include <array>

namespace {

using T = ToolKind;
namespace Id = ToolId;

// Short name that lets separators stand among the tool addresses in the entry arrays. EntryList
// dereferences it like any other entry, so a separator reaches the layout as the text of
// kSeparatorEntry.
constexpr const QString* Sep = &kSeparatorEntry;

// Every tool, by category in the order of the design. Tools of the
// drop-down menus of colours share their pictures by colour.
constexpr CatalogueTool kTools[] = {
    // "ﾌｧｲﾙ"
    {&Id::New, T::Button, u"新規作成(&N)...", u"ﾌｧｲﾙ", u"", u"document-new"},
    {&Id::Open, T::Button, u"開く(&O)...", u"ﾌｧｲﾙ", u"", u"document-open"},
    {&Id::Save, T::Button, u"上書き保存(&S)", u"ﾌｧｲﾙ", u"", u"document-save"},
    {&Id::SaveAs, T::Button, u"名前を付けて保存(&A)...", u"ﾌｧｲﾙ", u"", u"document-save-as", 0, TipRule::None},
    {&Id::LoadBaseImg, T::Button, u"ﾍﾞｰｽ画像読込み(&B)...", u"ﾌｧｲﾙ", u"", u"insert-image"},
    {&Id::Preview, T::Button, u"印刷ﾌﾟﾚﾋﾞｭｰ(&V)...", u"ﾌｧｲﾙ", u"", u"document-print-preview"},
    {&Id::Print, T::Button, u"印刷(&P)...", u"ﾌｧｲﾙ", u"", u"document-print"},
    {&Id::Exit, T::Button, u"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", u"ﾌｧｲﾙ", u"", u"application-exit", 0, TipRule::None},
    {&Id::ColorMode, T::ComboBox, u"ｶﾗｰﾓｰﾄﾞ(&C)", u"ﾌｧｲﾙ", u"", u"", 80},
    {&Id::mnuFile, T::Menu, u"ﾌｧｲﾙ(&F)", u"ﾌｧｲﾙ", u"", u"", 0, TipRule::None},

    // "編集"
    {&Id::Undo, T::Button, u"取消し(&Z)", u"編集", u"", u"edit-undo"},
    {&Id::Cut, T::Button, u"切り取り(&T)", u"編集", u"", u"edit-cut"},
    {&Id::Copy, T::Button, u"ｺﾋﾟｰ(&C)", u"編集", u"", u"edit-copy"},
    {&Id::Paste, T::Button, u"貼り付け(&P)", u"編集", u"", u"edit-paste"},
    {&Id::mnuEdit, T::Menu, u"編集(&E)", u"編集", u"", u"", 0, TipRule::None},

    // "表示"
    {&Id::ZoomIn, T::Button, u"拡大", u"表示", u"", u"zoom-in"},
    {&Id::ZoomOut, T::Button, u"縮小", u"表示", u"", u"zoom-out"},
    {&Id::Refresh, T::Button, u"最新の情報に更新(&R)", u"表示", u"", u"view-refresh", 0, TipRule::None},
    {&Id::Zoom, T::ComboBox, u"ｽﾞｰﾑ(&Z)", u"表示", u"", u"", 64},
    {&Id::Ruler, T::StateButton, u"ﾙｰﾗｰ(&L)", u"表示", u"AAA", u"velmora-ruler"},
    {&Id::Statusbar, T::StateButton, u"ｽﾃｰﾀｽﾊﾞｰ(&B)", u"表示", u"BBB", u"velmora-statusbar"},
    {&Id::Thumbnail, T::StateButton, u"ｻﾑﾈｲﾙ(&H)", u"表示", u"b", u"velmora-thumbnail"},
    {&Id::MagGlass, T::StateButton, u"拡大鏡(&M)", u"表示", u"c", u"edit-find"},
    {&Id::Standard, T::StateButton, u"標準", u"表示", u"ツールバー標準", u""},
    {&Id::CommonProp, T::StateButton, u"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", u"表示", u"ツールバー共通", u"", 0, TipRule::None},
    {&Id::StringProp, T::StateButton, u"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", u"表示", u"ツールバー文字", u"", 0, TipRule::None},
    {&Id::ImageProp, T::StateButton, u"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 画像", u"表示", u"ツールバー画像", u"", 0, TipRule::None},
    {&Id::FigureProp, T::StateButton, u"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 図形", u"表示", u"ツールバー図形", u"", 0, TipRule::None},
    {&Id::StampProp, T::StateButton, u"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ", u"表示", u"ツールバーｽﾀﾝﾌﾟ", u"", 0, TipRule::None},
    {&Id::DefToolBar, T::StateButton, u"次回起動時に初期状態に戻す", u"表示", u"", u""},
    {&Id::ColorModeM, T::StateButton, u"ﾓﾉｸﾛ", u"表示", u"ｶﾗｰﾓｰﾄﾞ", u"velmora-colormode-mono"},
    {&Id::ColorModeC, T::StateButton, u"ﾌﾙｶﾗｰ", u"表示", u"ｶﾗｰﾓｰﾄﾞ", u"velmora-colormode-color"},
    {&Id::ScalingNormal, T::StateButton, u"標準", u"表示", u"ｸﾞﾚｰｽｹｰﾙ", u"velmora-scaling-normal"},
    {&Id::ScalingHigh, T::StateButton, u"高画質", u"表示", u"ｸﾞﾚｰｽｹｰﾙ", u"velmora-scaling-high"},
    {&Id::mnuView, T::Menu, u"表示(&V)", u"表示", u"", u"", 0, TipRule::None},
    {&Id::mnuToolBar, T::Menu, u"ﾂｰﾙﾊﾞｰ(&T)", u"表示", u"", u"", 0, TipRule::None},
    {&Id::mnuScale, T::Menu, u"画質ﾓｰﾄﾞ(&Q)", u"表示", u"", u"", 0, TipRule::None},
    {&Id::mnuColorMode, T::Menu, u"ｶﾗｰﾓｰﾄﾞ(&C)", u"表示", u"", u"", 0, TipRule::None},

    // "ﾌｨｰﾙﾄﾞ"
    {&Id::NewStr, T::StateButton, u"文字新規作成(&S)", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ作成", u"velmora-field-string"},
    {&Id::NewImg, T::StateButton, u"画像新規作成(&I)...", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ作成", u"velmora-field-image"},
    {&Id::NewLin, T::StateButton, u"直線新規作成(&L)", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ作成", u"velmora-field-line"},
    {&Id::NewSqr, T::StateButton, u"四角新規作成(&Q)", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ作成", u"velmora-field-rectangle"},
    {&Id::NewCrc, T::StateButton, u"円新規作成(&R)", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ作成", u"velmora-field-circle"},
    {&Id::NewStp, T::StateButton, u"ｽﾀﾝﾌﾟ新規作成(&T)", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ作成", u"velmora-field-stamp"},
    {&Id::NewVagueArea, T::StateButton, u"曖昧位置ｴﾘｱ作成(&V)", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ作成", u"velmora-vague-area"},
    {&Id::NewGuidelineV, T::Button, u"垂直ｶﾞｲﾄﾞﾗｲﾝ作成", u"ﾌｨｰﾙﾄﾞ", u"", u"velmora-guideline-v"},
    {&Id::NewGuidelineH, T::Button, u"水平ｶﾞｲﾄﾞﾗｲﾝ作成", u"ﾌｨｰﾙﾄﾞ", u"", u"velmora-guideline-h"},
    {&Id::DeleteField, T::Button, u"ﾌｨｰﾙﾄﾞ削除(&D)", u"ﾌｨｰﾙﾄﾞ", u"", u"edit-delete", 0, TipRule::None},
    {&Id::ForeFront, T::Button, u"最前面へ移動", u"ﾌｨｰﾙﾄﾞ", u"", u"go-top", 0, TipRule::None},
    {&Id::MaximumBack, T::Button, u"最背面へ移動", u"ﾌｨｰﾙﾄﾞ", u"", u"go-bottom", 0, TipRule::None},
    {&Id::Front, T::Button, u"前面へ移動", u"ﾌｨｰﾙﾄﾞ", u"", u"go-up", 0, TipRule::None},
    {&Id::Back, T::Button, u"背面へ移動", u"ﾌｨｰﾙﾄﾞ", u"", u"go-down", 0, TipRule::None},
    {&Id::Refer, T::Button, u"参照...", u"ﾌｨｰﾙﾄﾞ", u"", u"document-open", 0, TipRule::None},
    {&Id::StageRatio, T::Button, u"段比率", u"ﾌｨｰﾙﾄﾞ", u"", u""},
    {&Id::FieldType, T::Edit, u"ﾌｨｰﾙﾄﾞ種別", u"ﾌｨｰﾙﾄﾞ", u"", u"", 72},
    {&Id::PosX, T::Edit, u"位置X", u"ﾌｨｰﾙﾄﾞ", u"", u"", 56},
    {&Id::PosY, T::Edit, u"位置Y", u"ﾌｨｰﾙﾄﾞ", u"", u"", 56},
    {&Id::Width, T::Edit, u"幅（終点位置X）", u"ﾌｨｰﾙﾄﾞ", u"", u"", 112},
    {&Id::Height, T::Edit, u"高さ（終点位置Y）", u"ﾌｨｰﾙﾄﾞ", u"", u"", 120},
    {&Id::DispString, T::Edit, u"表示文字", u"ﾌｨｰﾙﾄﾞ", u"", u"", 140},
    {&Id::DispImg, T::Edit, u"表示画像", u"ﾌｨｰﾙﾄﾞ", u"", u"", 140},
    {&Id::StampTopString, T::Edit, u"文字列上段", u"ﾌｨｰﾙﾄﾞ", u"", u"", 72},
    {&Id::StampCenterString, T::Edit, u"文字列中段", u"ﾌｨｰﾙﾄﾞ", u"", u"", 72},
    {&Id::StampBottomString, T::Edit, u"文字列下段", u"ﾌｨｰﾙﾄﾞ", u"", u"", 72},
    {&Id::StartPoint, T::ComboBox, u"原点", u"ﾌｨｰﾙﾄﾞ", u"", u"", 64},
    {&Id::FieldName, T::ComboBox, u"ﾌｨｰﾙﾄﾞ名称", u"ﾌｨｰﾙﾄﾞ", u"", u"", 128},
    {&Id::Font, T::ComboBox, u"ﾌｫﾝﾄ名称", u"ﾌｨｰﾙﾄﾞ", u"", u"", 128},
    {&Id::Size, T::ComboBox, u"ﾌｫﾝﾄｻｲｽﾞ", u"ﾌｨｰﾙﾄﾞ", u"", u"", 80},
    {&Id::PrioritySize, T::ComboBox, u"優先ｻｲｽﾞ", u"ﾌｨｰﾙﾄﾞ", u"", u"", 88},
    {&Id::FieldFrame, T::ComboBox, u"ﾌｨｰﾙﾄﾞ枠", u"ﾌｨｰﾙﾄﾞ", u"", u"", 80},
    {&Id::ChgMag, T::ComboBox, u"変倍", u"ﾌｨｰﾙﾄﾞ", u"", u"", 88},
    {&Id::LineWidth, T::ComboBox, u"線幅", u"ﾌｨｰﾙﾄﾞ", u"", u"", 56},
    {&Id::TopFieldName, T::ComboBox, u"上段ﾌｨｰﾙﾄﾞ名称", u"ﾌｨｰﾙﾄﾞ", u"", u"", 116},
    {&Id::CenterFieldName, T::ComboBox, u"中段ﾌｨｰﾙﾄﾞ名称", u"ﾌｨｰﾙﾄﾞ", u"", u"", 116},
    {&Id::BottomFieldName, T::ComboBox, u"下段ﾌｨｰﾙﾄﾞ名称", u"ﾌｨｰﾙﾄﾞ", u"", u"", 116},
    {&Id::StampDateType, T::ComboBox, u"ｽﾀﾝﾌﾟ日付ﾀｲﾌﾟ", u"ﾌｨｰﾙﾄﾞ", u"", u"", 128},
    {&Id::Bold, T::StateButton, u"太字", u"ﾌｨｰﾙﾄﾞ", u"太字", u"format-text-bold"},
    {&Id::Italic, T::StateButton, u"斜体", u"ﾌｨｰﾙﾄﾞ", u"斜体", u"format-text-italic"},
    {&Id::StPosArrow, T::StateButton, u"始点矢印", u"ﾌｨｰﾙﾄﾞ", u"始点矢印", u"velmora-arrow-start"},
    {&Id::EdPosArrow, T::StateButton, u"終点矢印", u"ﾌｨｰﾙﾄﾞ", u"終点矢印", u"velmora-arrow-end"},
    {&Id::Vague, T::StateButton, u"曖昧", u"ﾌｨｰﾙﾄﾞ", u"曖昧", u"velmora-vague", 0, TipRule::Own, u"曖昧位置指定"},
    {&Id::Right, T::StateButton, u"右寄せ", u"ﾌｨｰﾙﾄﾞ", u"文字揃え", u"format-justify-right"},
    {&Id::Left, T::StateButton, u"左寄せ", u"ﾌｨｰﾙﾄﾞ", u"文字揃え", u"format-justify-left"},
    {&Id::Center, T::StateButton, u"ｾﾝﾀﾘﾝｸﾞ", u"ﾌｨｰﾙﾄﾞ", u"文字揃え", u"format-justify-center"},
    {&Id::PriorityNone, T::StateButton, u"なし", u"ﾌｨｰﾙﾄﾞ", u"優先ｻｲｽﾞ", u""},
    {&Id::PriorityField, T::StateButton, u"ﾌｨｰﾙﾄﾞ優先", u"ﾌｨｰﾙﾄﾞ", u"優先ｻｲｽﾞ", u""},
    {&Id::PriorityString, T::StateButton, u"文字優先", u"ﾌｨｰﾙﾄﾞ", u"優先ｻｲｽﾞ", u""},
    {&Id::FrameNone, T::StateButton, u"枠なし", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ枠", u""},
    {&Id::FrameExist, T::StateButton, u"枠あり", u"ﾌｨｰﾙﾄﾞ", u"ﾌｨｰﾙﾄﾞ枠", u""},
    {&Id::ChgMagFix, T::StateButton, u"比固定変倍", u"ﾌｨｰﾙﾄﾞ", u"変倍", u""},
    {&Id::ChgMagEqual, T::StateButton, u"等倍", u"ﾌｨｰﾙﾄﾞ", u"変倍", u""},
    {&Id::ChgMagChange, T::StateButton, u"変倍", u"ﾌｨｰﾙﾄﾞ", u"変倍", u""},
    {&Id::mnuField, T::Menu, u"ﾌｨｰﾙﾄﾞ(&D)", u"ﾌｨｰﾙﾄﾞ", u"", u"", 0, TipRule::None},
    {&Id::mnuOrder, T::Menu, u"順序(&O)", u"ﾌｨｰﾙﾄﾞ", u"", u"", 0, TipRule::None},

    // "合成ﾊﾟﾀｰﾝ"
    {&Id::CompPattern, T::DropDown, u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"", u"velmora-pattern-copy"},
    {&Id::CompAnd, T::StateButton, u"AND", u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"velmora-pattern-and"},
    {&Id::CompCopy, T::StateButton, u"COPY", u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"velmora-pattern-copy"},
    {&Id::CompOr, T::StateButton, u"OR", u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"velmora-pattern-or"},
    {&Id::CompXor, T::StateButton, u"XOR", u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"velmora-pattern-xor"},
    {&Id::CompAlfaDark, T::StateButton, u"半透明（濃）", u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"velmora-pattern-alpha-dark"},
    {&Id::CompAlfaLight, T::StateButton, u"半透明（薄）", u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"velmora-pattern-alpha-light"},
    {&Id::CompAlfaMiddle, T::StateButton, u"半透明（中）", u"合成ﾊﾟﾀｰﾝ", u"合成ﾊﾟﾀｰﾝ", u"velmora-pattern-alpha-middle"},
    {&Id::mnuCompPattern, T::Menu, u"合成ﾊﾟﾀｰﾝﾒﾆｭｰ", u"合成ﾊﾟﾀｰﾝ", u"", u"", 0, TipRule::None},

    // "回転角度"
    {&Id::RotationAngle, T::DropDown, u"回転角度", u"回転角度", u"", u"velmora-angle-0"},
    {&Id::Angle0, T::StateButton, u"0°", u"回転角度", u"角度", u"velmora-angle-0"},
    {&Id::Angle90, T::StateButton, u"90°", u"回転角度", u"角度", u"velmora-angle-90"},
    {&Id::Angle180, T::StateButton, u"180°", u"回転角度", u"角度", u"velmora-angle-180"},
    {&Id::Angle270, T::StateButton, u"270°", u"回転角度", u"角度", u"velmora-angle-270"},
    {&Id::mnuRotationAngle, T::Menu, u"回転角度ﾒﾆｭｰ", u"回転角度", u"", u"", 0, TipRule::None},

    // "文字色", "背景色", "線色"
    {&Id::StrColor, T::DropDown, u"文字色", u"文字色", u"", u"velmora-text-color"},
    {&Id::StrWhite, T::StateButton, u"白", u"文字色", u"文字色", u"velmora-swatch-ffffff"},
    {&Id::StrBlack, T::StateButton, u"黒", u"文字色", u"文字色", u"velmora-swatch-000000"},
    {&Id::StrRed, T::StateButton, u"赤", u"文字色", u"文字色", u"velmora-swatch-ff0000"},
    {&Id::StrGreen, T::StateButton, u"緑", u"文字色", u"文字色", u"velmora-swatch-00ff00"},
    {&Id::StrBlue, T::StateButton, u"青", u"文字色", u"文字色", u"velmora-swatch-0000ff"},
    {&Id::StrCyan, T::StateButton, u"水色", u"文字色", u"文字色", u"velmora-swatch-00ffff"},
    {&Id::StrMagenta, T::StateButton, u"紫", u"文字色", u"文字色", u"velmora-swatch-ff00ff"},
    {&Id::StrYellow, T::StateButton, u"黄色", u"文字色", u"文字色", u"velmora-swatch-ffff00"},
    {&Id::mnuStrColor, T::Menu, u"文字色ﾒﾆｭｰ", u"文字色", u"", u"", 0, TipRule::None},
    {&Id::BackColor, T::DropDown, u"背景色", u"背景色", u"", u"velmora-back-color"},
    {&Id::BackTransparent, T::StateButton, u"透明", u"背景色", u"背景色", u"velmora-swatch-none"},
    {&Id::BackWhite, T::StateButton, u"白", u"背景色", u"背景色", u"velmora-swatch-ffffff"},
    {&Id::BackBlack, T::StateButton, u"黒", u"背景色", u"背景色", u"velmora-swatch-000000"},
    {&Id::BackRed, T::StateButton, u"赤", u"背景色", u"背景色", u"velmora-swatch-ff0000"},
    {&Id::BackGreen, T::StateButton, u"緑", u"背景色", u"背景色", u"velmora-swatch-00ff00"},
    {&Id::BackBlue, T::StateButton, u"青", u"背景色", u"背景色", u"velmora-swatch-0000ff"},
    {&Id::BackCyan, T::StateButton, u"水色", u"背景色", u"背景色", u"velmora-swatch-00ffff"},
    {&Id::BackMagenta, T::StateButton, u"紫", u"背景色", u"背景色", u"velmora-swatch-ff00ff"},
    {&Id::BackYellow, T::StateButton, u"黄色", u"背景色", u"背景色", u"velmora-swatch-ffff00"},
    {&Id::mnuBackColor, T::Menu, u"背景色ﾒﾆｭｰ", u"背景色", u"", u"", 0, TipRule::None},
    {&Id::LineColor, T::DropDown, u"線色", u"線色", u"", u"velmora-line-color"},
    {&Id::LineWhite, T::StateButton, u"白", u"線色", u"線色", u"velmora-swatch-ffffff"},
    {&Id::LineBlack, T::StateButton, u"黒", u"線色", u"線色", u"velmora-swatch-000000"},
    {&Id::LineRed, T::StateButton, u"赤", u"線色", u"線色", u"velmora-swatch-ff0000"},
    {&Id::LineGreen, T::StateButton, u"緑", u"線色", u"線色", u"velmora-swatch-00ff00"},
    {&Id::LineBlue, T::StateButton, u"青", u"線色", u"線色", u"velmora-swatch-0000ff"},
    {&Id::LineCyan, T::StateButton, u"水色", u"線色", u"線色", u"velmora-swatch-00ffff"},
    {&Id::LineMagenta, T::StateButton, u"紫", u"線色", u"線色", u"velmora-swatch-ff00ff"},
    {&Id::LineYellow, T::StateButton, u"黄色", u"線色", u"線色", u"velmora-swatch-ffff00"},
    {&Id::mnuLineColor, T::Menu, u"線色ﾒﾆｭｰ", u"線色", u"", u"", 0, TipRule::None},

    // "ｽﾀﾝﾌﾟﾀｲﾌﾟ"
    {&Id::StampType, T::DropDown, u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"", u"velmora-stamp-round", 0, TipRule::None},
    {&Id::StampStrColor, T::DropDown, u"ｽﾀﾝﾌﾟ文字色", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"", u"velmora-stamp-color"},
    {&Id::StampFont, T::ComboBox, u"ｽﾀﾝﾌﾟﾌｫﾝﾄ", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"", u"", 112, TipRule::None},
    {&Id::StampTypeA, T::StateButton, u"丸型", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"velmora-stamp-round", 0, TipRule::Own, u"ﾀｲﾌﾟA"},
    {&Id::StampTypeB, T::StateButton, u"角型", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"velmora-stamp-square"},
    {&Id::StampTypeC, T::StateButton, u"角丸型", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"velmora-stamp-rounded"},
    {&Id::StampStrWhite, T::StateButton, u"白", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-ffffff"},
    {&Id::StampStrBlack, T::StateButton, u"黒", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-000000"},
    {&Id::StampStrRed, T::StateButton, u"赤", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-ff0000"},
    {&Id::StampStrGreen, T::StateButton, u"緑", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-00ff00"},
    {&Id::StampStrBlue, T::StateButton, u"青", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-0000ff"},
    {&Id::StampStrCyan, T::StateButton, u"水色", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-00ffff"},
    {&Id::StampStrMagenta, T::StateButton, u"紫", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-ff00ff"},
    {&Id::StampStrYellow, T::StateButton, u"黄色", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"ｽﾀﾝﾌﾟ文字色", u"velmora-swatch-ffff00"},
    {&Id::mnuStampType, T::Menu, u"ｽﾀﾝﾌﾟﾀｲﾌﾟﾒﾆｭｰ", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"", u"", 0, TipRule::None},
    {&Id::mnuStampStrColor, T::Menu, u"ｽﾀﾝﾌﾟ文字色ﾒﾆｭｰ", u"ｽﾀﾝﾌﾟﾀｲﾌﾟ", u"", u"", 0, TipRule::None},

    // "ﾍﾙﾌﾟ"
    {&Id::Help, T::Button, u"ﾍﾙﾌﾟ(&H)", u"ﾍﾙﾌﾟ", u"", u"help-contents"},
    {&Id::Version, T::Button, u"ﾊﾞｰｼﾞｮﾝ情報(&A)...", u"ﾍﾙﾌﾟ", u"", u"help-about", 0, TipRule::None},
    {&Id::mnuHelp, T::Menu, u"ﾍﾙﾌﾟ(&H)", u"ﾍﾙﾌﾟ", u"", u"", 0, TipRule::None},

    // "ｸﾞﾙｰﾌﾟ化"
    {&Id::GroupOn, T::Button, u"ｸﾞﾙｰﾌﾟ化", u"ｸﾞﾙｰﾌﾟ化", u"", u"velmora-group"},
    {&Id::GroupOff, T::Button, u"ｸﾞﾙｰﾌﾟ化解除", u"ｸﾞﾙｰﾌﾟ化", u"", u"velmora-ungroup"},
    {&Id::mnuGroup, T::Menu, u"ｸﾞﾙｰﾌﾟ化(&G)", u"ｸﾞﾙｰﾌﾟ化", u"", u"", 0, TipRule::None},

    // "整列"
    {&Id::ArrangeLeft, T::Button, u"左", u"整列", u"", u"velmora-align-left"},
    {&Id::ArrangeRight, T::Button, u"右", u"整列", u"", u"velmora-align-right"},
    {&Id::ArrangeLREqual, T::Button, u"左右均等", u"整列", u"", u"velmora-distribute-h"},
    {&Id::ArrangeTop, T::Button, u"上", u"整列", u"", u"velmora-align-top"},
    {&Id::ArrangeBottom, T::Button, u"下", u"整列", u"", u"velmora-align-bottom"},
    {&Id::ArrangeTBEqual, T::Button, u"上下均等", u"整列", u"", u"velmora-distribute-v"},
    {&Id::mnuArrange, T::Menu, u"整列(&A)", u"整列", u"", u"", 0, TipRule::None},

    // "ﾂｰﾙ"
    {&Id::Env, T::Button, u"環境設定(&E)", u"ﾂｰﾙ", u"", u"preferences-system"},
    {&Id::mnuTool, T::Menu, u"ﾂｰﾙ(&T)", u"ﾂｰﾙ", u"", u"", 0, TipRule::None},

    // "全般"
    {&Id::DeleteVagueArea, T::Button, u"曖昧位置ｴﾘｱ削除(&E)", u"全般", u"", u"velmora-vague-area-delete"},
    {&Id::Different, T::Button, u"違う", u"全般", u"", u"velmora-mixed", 0, TipRule::None},
    {&Id::mnuPopup, T::Menu, u"ﾎﾟｯﾌﾟｱｯﾌﾟ", u"全般", u"", u"", 0, TipRule::None},
};
// Adding or removing a tool means changing this number too. The check covers the count alone: IDs
// must also be unique, because the hash in FindCatalogueTool keeps just the last row inserted for
// an ID.
static_assert(std::size(kTools) == 174);

// ---- Menus ----

constexpr const QString* kFileMenu[] = {
    &Id::New, &Id::Open, &Id::Save, &Id::SaveAs, Sep, &Id::LoadBaseImg, Sep, &Id::mnuColorMode,
    &Id::mnuScale, Sep, &Id::Preview, &Id::Print, Sep, &Id::Exit};
// Both buttons are in the group "ｶﾗｰﾓｰﾄﾞ", so choosing one releases the other. The menu hangs
// under the file menu although its tools are in the category "表示": the category has no effect on
// where a tool is placed.
constexpr const QString* kColorModeMenu[] = {&Id::ColorModeM, &Id::ColorModeC};
// An exclusive pair through the group "ｸﾞﾚｰｽｹｰﾙ"; kInitiallyDown starts it on ScalingNormal.
constexpr const QString* kScaleMenu[] = {&Id::ScalingNormal, &Id::ScalingHigh};
constexpr const QString* kEditMenu[] = {&Id::Undo, &Id::Cut, &Id::Copy, &Id::Paste};
// A menu may hold more than buttons: Zoom is a combo box and mnuToolBar a nested menu, whose own
// entries come from its row in kMenus.
constexpr const QString* kViewMenu[] = {&Id::Zoom, &Id::mnuToolBar, &Id::Ruler, &Id::Statusbar,
                                        &Id::Thumbnail, Sep, &Id::Refresh};
// The six entries before the separator are the same IDs that kBars names as toggles. Each of them
// has a group of its own in kTools, so pressing one does not release another; a shared group would
// make the toolbars exclude each other.
constexpr const QString* kToolBarMenu[] = {&Id::Standard, &Id::CommonProp, &Id::StringProp,
                                           &Id::ImageProp, &Id::FigureProp, &Id::StampProp,
                                           Sep, &Id::DefToolBar};
// Order, group and arrange are nested menus. Entries may come from several categories:
// DeleteVagueArea is listed under "全般" in kTools but stands here beside the tool that creates the
// area.
constexpr const QString* kFieldMenu[] = {
    &Id::NewStr, &Id::NewImg, &Id::NewLin, &Id::NewSqr, &Id::NewCrc, &Id::NewStp, Sep,
    &Id::DeleteField, Sep, &Id::NewVagueArea, &Id::DeleteVagueArea, Sep, &Id::mnuOrder,
    &Id::mnuGroup, &Id::mnuArrange};
// The moves to the very front and very back come first, then the moves by "前面" and "背面". This
// order differs from none of the rows in kTools, but it is this array that decides it.
constexpr const QString* kOrderMenu[] = {&Id::ForeFront, &Id::MaximumBack, &Id::Front, &Id::Back};
constexpr const QString* kGroupMenu[] = {&Id::GroupOn, &Id::GroupOff};
// Three horizontal arrangements, a separator, then the three vertical ones in the matching order:
// near edge, far edge, even spacing.
constexpr const QString* kArrangeMenu[] = {&Id::ArrangeLeft, &Id::ArrangeRight, &Id::ArrangeLREqual,
                                           Sep, &Id::ArrangeTop, &Id::ArrangeBottom,
                                           &Id::ArrangeTBEqual};
constexpr const QString* kToolMenu[] = {&Id::Env};
constexpr const QString* kHelpMenu[] = {&Id::Help, &Id::Version};
// The entries of kEditMenu, a separator, then the entries of kFieldMenu in the same order. Nothing
// ties the three arrays together, so a tool added to one of the other two appears here only if it
// is added here as well. The nested menus are shared: their contents are defined once, in kMenus.
constexpr const QString* kPopupMenu[] = {
    &Id::Undo, &Id::Cut, &Id::Copy, &Id::Paste, Sep, &Id::NewStr, &Id::NewImg, &Id::NewLin,
    &Id::NewSqr, &Id::NewCrc, &Id::NewStp, Sep, &Id::DeleteField, Sep, &Id::NewVagueArea,
    &Id::DeleteVagueArea, Sep, &Id::mnuOrder, &Id::mnuGroup, &Id::mnuArrange};
// One exclusive set through the group "角度"; Angle0 is the one down at the start.
constexpr const QString* kRotationMenu[] = {&Id::Angle0, &Id::Angle90, &Id::Angle180, &Id::Angle270};
// The order is that of this array, not of kTools: the three translucent patterns go from dark to
// light and precede COPY, while kTools lists AND first and the light pattern before the middle
// one.
constexpr const QString* kCompPatternMenu[] = {&Id::CompAlfaDark, &Id::CompAlfaMiddle,
                                               &Id::CompAlfaLight, &Id::CompCopy, &Id::CompAnd,
                                               &Id::CompOr, &Id::CompXor};
// Eight colours in one exclusive group, "文字色". None of them is in kInitiallyDown, so the design
// layout starts without a chosen text colour.
constexpr const QString* kStrColorMenu[] = {&Id::StrWhite, &Id::StrBlack, &Id::StrRed,
                                            &Id::StrGreen, &Id::StrBlue, &Id::StrCyan,
                                            &Id::StrMagenta, &Id::StrYellow};
// The eight colours of the text colour menu in the same order, preceded by a transparent entry
// that the text, line and stamp colour menus do not have.
constexpr const QString* kBackColorMenu[] = {&Id::BackTransparent, &Id::BackWhite, &Id::BackBlack,
                                             &Id::BackRed, &Id::BackGreen, &Id::BackBlue,
                                             &Id::BackCyan, &Id::BackMagenta, &Id::BackYellow};
// The same colours in the same order as kStrColorMenu, but with separate IDs and the group "線色",
// so a line colour and a text colour can be down at the same time.
constexpr const QString* kLineColorMenu[] = {&Id::LineWhite, &Id::LineBlack, &Id::LineRed,
                                             &Id::LineGreen, &Id::LineBlue, &Id::LineCyan,
                                             &Id::LineMagenta, &Id::LineYellow};
// One exclusive set through the group "ｽﾀﾝﾌﾟﾀｲﾌﾟ". The first of them has a tip of its own instead
// of one made from its caption.
constexpr const QString* kStampTypeMenu[] = {&Id::StampTypeA, &Id::StampTypeB, &Id::StampTypeC};
// Belongs to the category of the stamp type but to a group of its own, "ｽﾀﾝﾌﾟ文字色", so picking a
// colour leaves the chosen stamp type down.
constexpr const QString* kStampStrColorMenu[] = {
    &Id::StampStrWhite, &Id::StampStrBlack, &Id::StampStrRed, &Id::StampStrGreen,
    &Id::StampStrBlue, &Id::StampStrCyan, &Id::StampStrMagenta, &Id::StampStrYellow};

// One row for each tool of kind Menu in kTools. The row must use the same ToolId object as the
// tool, since DesignToolbarLayout matches them by address. Each span takes its length from the
// array it is built from, so a menu can grow without a count being kept here.
constexpr CatalogueMenu kMenus[] = {
    {&Id::mnuFile, kFileMenu},
    {&Id::mnuColorMode, kColorModeMenu},
    {&Id::mnuScale, kScaleMenu},
    {&Id::mnuEdit, kEditMenu},
    {&Id::mnuView, kViewMenu},
    {&Id::mnuToolBar, kToolBarMenu},
    {&Id::mnuField, kFieldMenu},
    {&Id::mnuOrder, kOrderMenu},
    {&Id::mnuGroup, kGroupMenu},
    {&Id::mnuArrange, kArrangeMenu},
    {&Id::mnuTool, kToolMenu},
    {&Id::mnuHelp, kHelpMenu},
    {&Id::mnuPopup, kPopupMenu},
    {&Id::mnuRotationAngle, kRotationMenu},
    {&Id::mnuCompPattern, kCompPatternMenu},
    {&Id::mnuStrColor, kStrColorMenu},
    {&Id::mnuBackColor, kBackColorMenu},
    {&Id::mnuLineColor, kLineColorMenu},
    {&Id::mnuStampType, kStampTypeMenu},
    {&Id::mnuStampStrColor, kStampStrColorMenu},
};
// Equals the number of Menu tools in kTools. A new menu needs a row in both tables: without one
// here its tool would be laid out with no entries, and FindCatalogueMenu would return nullptr for
// it.
static_assert(std::size(kMenus) == 20);

// ---- Bars ----

constexpr const QString* kMenuBar[] = {&Id::mnuFile, &Id::mnuEdit, &Id::mnuView,
                                       &Id::mnuField, &Id::mnuTool, &Id::mnuHelp};
// Many of these IDs also stand in menus. An entry is only a reference: the tool has one
// ToolDefinition, with one caption and one initial state, however many bars and menus name it. The
// guideline tools and the two zoom step buttons are reachable here but in none of the menus above.
constexpr const QString* kStandardBar[] = {
    &Id::New, &Id::Open, &Id::Save, &Id::LoadBaseImg, Sep, &Id::ColorModeM, &Id::ColorModeC, Sep,
    &Id::ScalingNormal, &Id::ScalingHigh, Sep, &Id::Preview, &Id::Print, Sep, &Id::Undo, &Id::Cut,
    &Id::Copy, &Id::Paste, Sep, &Id::NewStr, &Id::NewImg, &Id::NewLin, &Id::NewSqr, &Id::NewCrc,
    &Id::NewStp, Sep, &Id::NewVagueArea, Sep, &Id::NewGuidelineH, &Id::NewGuidelineV, Sep,
    &Id::ZoomIn, &Id::ZoomOut, &Id::Zoom, &Id::Ruler, &Id::Statusbar, &Id::Thumbnail, Sep,
    &Id::Env, Sep, &Id::Help};
// Mixes edit boxes, combo boxes and two drop-down buttons. The menus of CompPattern and
// RotationAngle are not visible from here; kDropDowns pairs them.
constexpr const QString* kCommonBar[] = {&Id::FieldType, &Id::StartPoint, &Id::PosX, &Id::PosY,
                                         &Id::Width, &Id::Height, &Id::CompPattern,
                                         &Id::RotationAngle, &Id::FieldName};
// Left, Center and Right share the group "文字揃え" and exclude one another. Bold and Italic each have
// their own group, so both can be down together.
constexpr const QString* kStringBar[] = {&Id::Font, &Id::Size, &Id::Bold, &Id::Italic,
                                         &Id::StrColor, &Id::BackColor, &Id::PrioritySize,
                                         &Id::FieldFrame, &Id::Left, &Id::Center, &Id::Right,
                                         &Id::DispString};
// The Refer button directly follows the edit box of the displayed image; the order of the array is
// the order handed to the control.
constexpr const QString* kImageBar[] = {&Id::ChgMag, &Id::DispImg, &Id::Refer};
// The two arrow buttons are in different groups, so a line can have an arrow at its start and its
// end at once.
constexpr const QString* kFigureBar[] = {&Id::LineWidth, &Id::LineColor, &Id::StPosArrow,
                                         &Id::EdPosArrow};
// The three text boxes and the three field name lists both run top, centre, bottom. Keep the two
// runs in step when changing either.
constexpr const QString* kStampBar[] = {
    &Id::StampType, &Id::StampFont, &Id::StampStrColor, &Id::Vague, &Id::StampTopString,
    &Id::StampCenterString, &Id::StampBottomString, &Id::TopFieldName, &Id::CenterFieldName,
    &Id::BottomFieldName, &Id::StampDateType};

// Rows: the standard bar alone; the common and figure bars; the string and
// image bars; the stamp bar.
constexpr CatalogueBar kBars[] = {
    {&ToolBarName::MenuBar, nullptr, kMenuBar, 0},
    {&ToolBarName::Standard, &Id::Standard, kStandardBar, 0},
    {&ToolBarName::CommonProp, &Id::CommonProp, kCommonBar, 1},
    {&ToolBarName::StringProp, &Id::StringProp, kStringBar, 2},
    {&ToolBarName::ImageProp, &Id::ImageProp, kImageBar, 2},
    {&ToolBarName::FigureProp, &Id::FigureProp, kFigureBar, 1},
    {&ToolBarName::StampProp, &Id::StampProp, kStampBar, 3},
};

// ---- Combo lists ----

constexpr const char16_t* kColorModeItems[] = {u"ﾓﾉｸﾛ", u"ﾌﾙｶﾗｰ"};
// Items are plain display texts, percent sign included, from largest to smallest. The box starts
// with an empty text, not with one of these.
constexpr const char16_t* kZoomItems[] = {u"100%", u"75%", u"50%", u"25%", u"10%", u"5%"};
// The first item is also the design text of the box in kLists. The two are separate literals, so
// renaming the item means changing it there too.
constexpr const char16_t* kStartPointItems[] = {u"左上", u"左下", u"右上", u"右下"};
// Also the pattern for the three stamp name lists below: one item for a text field, then the same
// two "※" items.
constexpr const char16_t* kFieldNameItems[] = {u"文字列項目", u"※システム日付", u"※ユーザー名"};
// Texts with their unit, not numbers, so a reader has to deal with the "pt". The steps are 1 up to
// 12pt and 2 up to 28pt, then 36, 48 and 72.
constexpr const char16_t* kSizeItems[] = {u"8pt",  u"9pt",  u"10pt", u"11pt", u"12pt", u"14pt",
                                          u"16pt", u"18pt", u"20pt", u"22pt", u"24pt", u"26pt",
                                          u"28pt", u"36pt", u"48pt", u"72pt"};
// The same texts in the same order as the captions of PriorityNone, PriorityField and
// PriorityString in kTools.
constexpr const char16_t* kPriorityItems[] = {u"なし", u"ﾌｨｰﾙﾄﾞ優先", u"文字優先"};
// Repeats the captions of FrameNone and FrameExist; the wording is kept in both places by hand.
constexpr const char16_t* kFrameItems[] = {u"枠なし", u"枠あり"};
// Repeats the captions of ChgMagFix, ChgMagEqual and ChgMagChange, in that order.
constexpr const char16_t* kChgMagItems[] = {u"比固定変倍", u"等倍", u"変倍"};
// Not a continuous range: 5px and 7px are not offered, so position and width part after the fourth
// item. Position 3 is 4px, but position 4 is 6px.
constexpr const char16_t* kLineWidthItems[] = {u"1px", u"2px", u"3px", u"4px", u"6px", u"8px"};
// Differs from the centre and bottom lists in its first item only, which names the row of the
// stamp.
constexpr const char16_t* kTopNameItems[] = {u"上段文字列項目", u"※システム日付", u"※ユーザー名"};
constexpr const char16_t* kCenterNameItems[] = {u"中段文字列項目", u"※システム日付", u"※ユーザー名"};
constexpr const char16_t* kBottomNameItems[] = {u"下段文字列項目", u"※システム日付", u"※ユーザー名"};
// The first format is the design text in kLists. The last two write the year in the Japanese era
// calendar ("和暦").
constexpr const char16_t* kDateTypeItems[] = {u"YYYY/MM/DD", u"YY/MM/DD", u"YYYY年MM月DD日",
                                              u"和暦YY年MM月DD日", u"YY(和暦)年MM月DD日"};

// The items of the colour-mode list are in the order of the colour-mode
// codes, so a position is the code ("ﾓﾉｸﾛ" 0, "ﾌﾙｶﾗｰ" 1).
constexpr CatalogueList kLists[] = {
    {&Id::ColorMode, u"ﾌﾙｶﾗｰ", kColorModeItems},
    {&Id::Zoom, u"", kZoomItems},
    {&Id::StartPoint, u"左上", kStartPointItems},
    {&Id::FieldName, u"", kFieldNameItems},
    {&Id::Font, u"", {}},
    {&Id::StampFont, u"", {}},
    {&Id::Size, u"", kSizeItems},
    {&Id::PrioritySize, u"", kPriorityItems},
    {&Id::FieldFrame, u"", kFrameItems},
    {&Id::ChgMag, u"", kChgMagItems},
    {&Id::LineWidth, u"", kLineWidthItems},
    {&Id::TopFieldName, u"", kTopNameItems},
    {&Id::CenterFieldName, u"", kCenterNameItems},
    {&Id::BottomFieldName, u"", kBottomNameItems},
    {&Id::StampDateType, u"YYYY/MM/DD", kDateTypeItems},
};
// One row for each ComboBox tool in kTools, 15 in both. Font and StampFont have a row with an
// empty span, so the layout gives them no items and an empty text.
static_assert(std::size(kLists) == 15);

// Pairs each DropDown tool of kTools with a Menu tool. DesignToolbarLayout does not read this
// table, so the link is not part of the ToolbarLayout; it is given out through CatalogueDropDowns.
constexpr CatalogueDropDown kDropDowns[] = {
    {&Id::RotationAngle, &Id::mnuRotationAngle}, {&Id::CompPattern, &Id::mnuCompPattern},
    {&Id::StrColor, &Id::mnuStrColor},           {&Id::BackColor, &Id::mnuBackColor},
    {&Id::LineColor, &Id::mnuLineColor},         {&Id::StampType, &Id::mnuStampType},
    {&Id::StampStrColor, &Id::mnuStampStrColor},
};
// Matches the seven DropDown tools in kTools. A new drop-down button needs its tool row, a Menu
// tool, a row in kMenus and a pair here.
static_assert(std::size(kDropDowns) == 7);

// The four buttons are in four different groups, so no exclusive set starts with two buttons down.
// Groups without an entry here, such as the colours, start with none down.
constexpr const QString* kInitiallyDown[] = {&Id::CompCopy, &Id::Angle0, &Id::ScalingNormal,
                                             &Id::ColorModeM};

// No length is passed, so the text is read up to its terminating zero and must have one, as the
// literals in the tables do. An empty literal gives an empty string.
QString CatalogueText(const char16_t* text) { return QString::fromUtf16(text); }

// Turns the addresses of a menu or bar into ID texts, in order and with separators kept in place.
// Each pointer is dereferenced unchecked, so an entry must not be null.
QStringList EntryList(std::span<const QString* const> entries) {
    QStringList list;
    for (const QString* e : entries) list << *e;
    return list;
}

}  // namespace

// This and the next five functions return views of the constant tables. Nothing is copied, the
// caller owns nothing, and the rows keep their addresses for the whole run.
std::span<const CatalogueTool> CatalogueTools() { return kTools; }
std::span<const CatalogueMenu> CatalogueMenus() { return kMenus; }
std::span<const CatalogueBar> CatalogueBars() { return kBars; }
// Covers combo boxes only; a tool of another kind has no row, so a search by ID has to allow for
// finding nothing.
std::span<const CatalogueList> CatalogueLists() { return kLists; }
std::span<const CatalogueDropDown> CatalogueDropDowns() { return kDropDowns; }
// Lists ID addresses, not tool rows. Compare the pointed-to text unless both sides are known to be
// the ToolId objects themselves.
std::span<const QString* const> CatalogueInitiallyDown() { return kInitiallyDown; }

// The search is by the text of the ID, with case significant. Menu tools are found here too, as
// they are rows of kTools like the rest; FindCatalogueMenu gives their entries.
const CatalogueTool* FindCatalogueTool(const QString& id) {
    // Built on the first call and only read afterwards. The language makes the initialisation of a
    // local static happen once even with several threads. Building it this late also means the
    // ToolId strings are read when a lookup is made, not while this table is being compiled.
    static const QHash<QString, const CatalogueTool*> byId = [] {
        QHash<QString, const CatalogueTool*> map;
        // Binding by reference matters: the address stored is that of the row in kTools. A copy in
        // the loop would leave the hash with dangling pointers.
        for (const CatalogueTool& tool : kTools) map.insert(*tool.id, &tool);
        return map;
    }();
    // An unknown or empty ID that matches no row gives nullptr, so callers must test the result.
    return byId.value(id, nullptr);
}

// A linear search is enough for 20 rows. It compares texts, so any QString with the right content
// matches. A tool that exists but is no menu, such as Id::New, gives nullptr.
const CatalogueMenu* FindCatalogueMenu(const QString& id) {
    for (const CatalogueMenu& menu : kMenus) {
        if (*menu.id == id) return &menu;
    }
    return nullptr;
}

// Works from the catalogue row alone, so the result does not reflect a caption changed later in
// the control. DesignToolbarLayout calls it for every tool.
QString CatalogueTip(const CatalogueTool& tool) {
    switch (tool.tip) {
        case TipRule::FromCaption: {
            // The access key goes first and the dots second, so the test below sees the plain
            // caption. If "開く(&O)..." becomes "開く...", the tip is "開く".
            QString tip = PlainCaption(CatalogueText(tool.caption));
            // Removes exactly three ASCII dots, once and only at the end; a caption without them
            // passes unchanged.
            if (tip.endsWith(QStringLiteral("..."))) tip.chop(3);
            return tip;
        }
        // The row's ownTip is ignored here, and an empty tip stands for no tip.
        case TipRule::None: return {};
        // For a tip that says more than the caption: Vague has the caption "曖昧" and the tip
        // "曖昧位置指定". A row with this rule has to fill in ownTip, which is empty by default.
        case TipRule::Own: return CatalogueText(tool.ownTip);
    }
    // Reached only for a value outside the enumerators; it gives every path a return value.
    return {};
}

// The exclusive group of the drawing tools (the six new-field tools and the
// new vague area): a click on the tool that is down releases it and ends
// the drawing. In every other group a click keeps the button down.
constexpr char16_t kDrawingToolGroup[] = u"ﾌｨｰﾙﾄﾞ作成";

// Builds the layout afresh on each call and returns it by value, so a caller can change its copy
// without touching the catalogue. Tools come first, each completed from the other tables, then the
// bars. For each tool the 4 initial states, 15 lists and 20 menus are scanned in full; with 174
// tools that is 6786 pointer comparisons, small enough to need no index.
ToolbarLayout DesignToolbarLayout() {
    ToolbarLayout layout;
    // The number of tools is known, so the vector is allocated once.
    layout.Tools.reserve(std::size(kTools));
    for (const CatalogueTool& tool : kTools) {
        ToolDefinition d;
        // Copies the ID text. From here on the layout refers to tools by text, and the addresses
        // used for matching no longer matter.
        d.ID = *tool.id;
        d.Kind = tool.kind;
        d.Caption = CatalogueText(tool.caption);
        d.Tip = CatalogueTip(tool);
        d.Category = CatalogueText(tool.category);
        d.Group = CatalogueText(tool.group);
        // True for the seven tools of the drawing group and false for the others, including those
        // with an empty group. The test is on the group's text, so renaming the group in kTools
        // requires the same change in kDrawingToolGroup.
        d.AllowAllUp = d.Group == CatalogueText(kDrawingToolGroup);
        d.Picture = CatalogueText(tool.picture);
        // Zero for everything but edit and combo boxes, which all state a width in kTools.
        d.Width = tool.width;
        // A tool that is not listed keeps the State its ToolDefinition starts with. Addresses are
        // compared, not texts, which works because both tables name the same ToolId objects.
        for (const QString* down : kInitiallyDown) {
            if (down == tool.id) d.State = 1;
        }
        // Tools without a list row keep the Items and Text of a new ToolDefinition. StartPoint,
        // for example, gets four items and the text "左上".
        for (const CatalogueList& list : kLists) {
            if (list.id != tool.id) continue;
            for (const char16_t* item : list.items) d.Items << CatalogueText(item);
            // The text is set on its own and need not be one of the items: Zoom has six items and
            // starts with an empty text.
            d.Text = CatalogueText(list.text);
        }
        for (const CatalogueMenu& menu : kMenus) {
            // Fills Entries for Menu tools. A nested menu appears in its parent's entries as an ID
            // only, so menus are not expanded here and their order in kMenus does not matter.
            if (menu.id == tool.id) d.Entries = EntryList(menu.entries);
        }
        // d is new for each tool, so moving it out is harmless and no value carries over to the
        // next one.
        layout.Tools.push_back(std::move(d));
    }
    // The bars keep the order of kBars, with the menu bar first. Their entries are IDs of tools
    // already added above.
    for (const CatalogueBar& bar : kBars) {
        ToolBarDefinition d;
        d.Name = *bar.name;
        // The missing toggle is what marks the menu bar. A toolbar added without a toggle would
        // therefore be taken for a menu bar. The toggle itself is not copied into the layout;
        // CatalogueBars gives it.
        d.IsMenuBar = bar.toggle == nullptr;
        d.Entries = EntryList(bar.entries);
        d.DockingState = DockingState::Top;
        // Bars may share a row: the string and image bars both get 2, the common and figure bars
        // both get 1.
        d.DockRow = bar.dockRow;
        layout.Bars.push_back(std::move(d));
    }
    return layout;
}
