#include "tests/fuzz/Seeds.h"

#include <string_view>

namespace corvane::fuzz {

namespace {

Seed Text(std::string kind, std::string name, std::string_view text)
{
    return Seed{std::move(kind), std::move(name), std::vector<unsigned char>(text.begin(), text.end())};
}

void AddLayoutSeeds(std::vector<Seed>& seeds)
{
    seeds.push_back(Text("layout", "window.layout", R"(Form1: TForm1 {
    Left: 239
    Caption: "Corvane Media Player"
    Font.Height: -13
    Font.Name: "MS Sans Serif"
    Font.Style: []
    PixelsPerInch: 120
    TextHeight: 16
    Gauge1: TGauge { Left: 104 Top: 48 Width: 185 Height: 25 ForeColor: clFuchsia Progress: 0 MaxValue: 0x7fffffff }
    SpeedButton1: TSpeedButton { Caption: "1" Font.Charset: SYMBOL_CHARSET ParentFont: false OnClick: SpeedButton1Click }
    MediaPlayer1: TMediaPlayer { VisibleButtons: [btPlay, btPause, btStop] TabOrder: 0 }
    Timer1: TTimer { Enabled: false Interval: 100 OnTimer: Timer1Timer }
    OpenDialog1: TOpenDialog { Filter: "Wav files|*.wav|Midi files|*.mid" Options: [ofFileMustExist] }
}
)"));
    seeds.push_back(Text("layout", "escapes.layout", "F: TForm1 {\n Caption: \"a\\\"b\\\\c\\n\\t\" # note\n}\n"));
    seeds.push_back(Text("layout", "bad-value.layout", "F: TForm1 { Gauge1: TGauge { MaxValue: -1 } }"));
}

}  // namespace

std::vector<Seed> AllSeeds()
{
    std::vector<Seed> seeds;
    AddLayoutSeeds(seeds);
    return seeds;
}

}  // namespace corvane::fuzz
