#!/usr/bin/env python3
"""Writes the layout-file golden files of this folder: code page 932, CR LF.

Run once after changing a text below; the test compares the files byte for
byte with what the program writes.
"""
from pathlib import Path

HERE = Path(__file__).resolve().parent

# A layout with every field kind, the four origin corners (string 0, image 1,
# line 2, rectangle and stamp 3), a vague area measured from the top-right
# corner, three guidelines numbered with a gap (their keys in ascending
# number, the order in which a read layout ranks them), two groups and the
# print composition. Paths inside the work folder are relative to it.
LAYOUT = r"""[config]
画像名=TIFF\請求書.tif
カラーモード=1
ズーム=75
表示X=12
表示Y=0
画質モード=1
ステータスバー=1
ルーラー=0
サムネイル=1
[vaguearea]
位置X=-80
位置Y=30
幅=60
高さ=40
[guideline]
ガイドライン0=0,30
ガイドライン1=1,120
ガイドライン3=1,45
[0]
属性=文字
位置X=20
位置Y=30
幅=80
高さ=10
グループ=1
吸着状態=5
水平ガイドライン=0
垂直ガイドライン=3
合成パターン=1
フォント種類=ＭＳ 明朝
フォント太さ=700
フォント斜体=0
フォントサイズ=14
表示フォントサイズ=10.5
前景色=0,0,255
背景スタイル=1
背景色=255,255,255
文字配置=1
優先サイズ=2
文字列=お客様名
枠=1
フィールド名=顧客名
回転角度=0
線幅=2
線色=128,64,0
[1]
属性=画像
位置X=15
位置Y=-120
幅=50
高さ=40
グループ=1
吸着状態=0
水平ガイドライン=-1
垂直ガイドライン=-1
合成パターン=0
変倍=2
表示画像=IMAGE\社印.bmp
フィールド名=社印
回転角度=90
[2]
属性=直線
位置X=-10
位置Y=50
幅=-150
高さ=50
グループ=0
吸着状態=0
水平ガイドライン=-1
垂直ガイドライン=-1
合成パターン=1
始点矢印=1
終点矢印=1
線幅=3
線色=255,0,0
[3]
属性=四角
位置X=-120
位置Y=-60
幅=100
高さ=20
グループ=2
吸着状態=0
水平ガイドライン=-1
垂直ガイドライン=-1
合成パターン=6
線幅=1
線色=0,0,0
[4]
属性=円
位置X=130
位置Y=200
幅=30
高さ=30
グループ=2
吸着状態=0
水平ガイドライン=-1
垂直ガイドライン=-1
合成パターン=1
線幅=1
線色=0,128,0
[5]
属性=スタンプ
位置X=-40
位置Y=-45
幅=25
高さ=25
グループ=0
吸着状態=10
水平ガイドライン=0
垂直ガイドライン=1
合成パターン=1
フィールド名=承認印
回転角度=0
スタンプ形状=1
フォント種類=ＭＳ ゴシック
スタンプ色=255,0,0
位置指定=1
上段文字列=経理部
中段文字列=日付
下段文字列=山田
上段フィールド名=部署名
中段フィールド名=※システム日付
下段フィールド名=担当者名
スタンプ日付タイプ=2
[Print]
PrintCompType=1
PrintAddPageType=1
PrintAddPageFilePath=..\ADD\約款.pdf
PrintAddNotFileType=0
PrintAddPageOrder=1
PrintVaguePutField=1
PrintPercent=95
PrintPercentPosi=2
"""

# The vague area measured from the top-left corner; a transparent string
# field turned by 270 degrees that shows the system date; no guideline; the
# print defaults.
CORNER0 = r"""[config]
画像名=TIFF\請求書.tif
カラーモード=0
ズーム=100
表示X=0
表示Y=240
画質モード=0
ステータスバー=0
ルーラー=1
サムネイル=0
[vaguearea]
位置X=15
位置Y=25
幅=100
高さ=50
[0]
属性=文字
位置X=15
位置Y=25
幅=60
高さ=12
グループ=0
吸着状態=0
水平ガイドライン=-1
垂直ガイドライン=-1
合成パターン=4
フォント種類=ＭＳ Ｐゴシック
フォント太さ=400
フォント斜体=1
フォントサイズ=32
表示フォントサイズ=24
前景色=0,0,0
背景スタイル=1
背景色=255,255,192
文字配置=0
優先サイズ=0
文字列=※システム日付
枠=0
フィールド名=※システム日付
回転角度=270
線幅=1
線色=0,0,0
[Print]
PrintCompType=0
PrintAddPageType=0
PrintAddPageFilePath=
PrintAddNotFileType=0
PrintAddPageOrder=1
PrintVaguePutField=0
PrintPercent=100
PrintPercentPosi=2
"""

# The vague area measured from the bottom-left corner; a line and a
# rectangle from the same corner in one group, snapped to two guidelines;
# the reduced print composition.
CORNER1 = r"""[config]
画像名=TIFF\請求書.tif
カラーモード=1
ズーム=50
表示X=40
表示Y=0
画質モード=1
ステータスバー=1
ルーラー=1
サムネイル=1
[vaguearea]
位置X=20
位置Y=-280
幅=170
高さ=60
[guideline]
ガイドライン2=1,20
ガイドライン5=0,47
[0]
属性=直線
位置X=20
位置Y=-250
幅=190
高さ=-250
グループ=1
吸着状態=5
水平ガイドライン=5
垂直ガイドライン=2
合成パターン=3
始点矢印=0
終点矢印=1
線幅=655
線色=255,0,255
[1]
属性=四角
位置X=20
位置Y=-280
幅=170
高さ=30
グループ=1
吸着状態=1
水平ガイドライン=-1
垂直ガイドライン=2
合成パターン=2
線幅=5
線色=0,0,255
[Print]
PrintCompType=2
PrintAddPageType=0
PrintAddPageFilePath=
PrintAddNotFileType=0
PrintAddPageOrder=1
PrintVaguePutField=1
PrintPercent=75
PrintPercentPosi=4
"""

# The vague area measured from the bottom-right corner; an image outside the
# work folder (an absolute path) from the same corner and a stamp in the
# vague area with the era date; an added page from a file.
CORNER3 = r"""[config]
画像名=TIFF\請求書.tif
カラーモード=0
ズーム=25
表示X=0
表示Y=0
画質モード=0
ステータスバー=1
ルーラー=0
サムネイル=0
[vaguearea]
位置X=-190
位置Y=-100
幅=50
高さ=30
[0]
属性=画像
位置X=-60
位置Y=-40
幅=40
高さ=20
グループ=0
吸着状態=0
水平ガイドライン=-1
垂直ガイドライン=-1
合成パターン=5
変倍=0
表示画像=/srv/pictures/ロゴ.bmp
フィールド名=ロゴ
回転角度=180
[1]
属性=スタンプ
位置X=150
位置Y=200
幅=30
高さ=30
グループ=0
吸着状態=0
水平ガイドライン=-1
垂直ガイドライン=-1
合成パターン=1
フィールド名=受付印
回転角度=0
スタンプ形状=0
フォント種類=ＭＳ 明朝
スタンプ色=255,0,0
位置指定=1
上段文字列=受付
中段文字列=日付
下段文字列=佐藤
上段フィールド名=上段文字列項目
中段フィールド名=※システム日付
下段フィールド名=担当者名
スタンプ日付タイプ=4
[Print]
PrintCompType=1
PrintAddPageType=1
PrintAddPageFilePath=ADD\白紙.tif
PrintAddNotFileType=1
PrintAddPageOrder=0
PrintVaguePutField=0
PrintPercent=100
PrintPercentPosi=2
"""

# Every key of the default-properties file, each kind with values other than
# its built-in defaults where the key allows.
DEFPROP = r"""[文字]
原点=2
合成パターン=3
フォント種類=ＭＳ 明朝
フォント太さ=700
フォント斜体=1
フォントサイズ=14
表示フォントサイズ=10.5
前景色=0,0,255
背景スタイル=0
背景色=255,255,192
文字配置=2
優先サイズ=1
文字列=御中
枠=1
フィールド名=宛名
回転角度=270
線幅=2
線色=0,128,0
[画像]
原点=1
合成パターン=4
変倍=0
表示画像=..\IMAGE\ロゴ.bmp
フィールド名=ロゴ
回転角度=180
[直線]
原点=3
合成パターン=1
始点矢印=0
終点矢印=1
線幅=4
線色=255,0,0
[四角]
原点=0
合成パターン=5
線幅=3
線色=0,0,128
[円]
原点=1
合成パターン=1
線幅=1
線色=0,0,0
[スタンプ]
原点=0
合成パターン=2
スタンプ形状=2
フォント種類=ＭＳ ゴシック
スタンプ色=255,0,0
位置指定=-1
上段文字列=総務部
中段文字列=受付
下段文字列=佐藤
上段フィールド名=部署名
中段フィールド名=※システム日付
下段フィールド名=担当者名
スタンプ日付タイプ=3
フィールド名=受付印
回転角度=0
線幅=2
線色=0,0,255
"""


def write(name: str, text: str) -> None:
    data = text.replace("\n", "\r\n").encode("cp932")
    (HERE / name).write_bytes(data)


if __name__ == "__main__":
    write("golden.lay", LAYOUT)
    write("golden_corner0.lay", CORNER0)
    write("golden_corner1.lay", CORNER1)
    write("golden_corner3.lay", CORNER3)
    write("DefFieldProp.dp", DEFPROP)
