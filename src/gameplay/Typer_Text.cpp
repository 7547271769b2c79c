#include "gameplay/Typer_Text.h"

#include <cstdint>
#include <vector>

#include "core/SceneObject.h"

namespace bg {
namespace {

// UTF-8 to code points; a malformed sequence reads as U+FFFD.
std::vector<char32_t> decode(const std::string& text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 0x2) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One typing step: the code point it completes, or 0 for the first half of a surrogate pair.
std::vector<char32_t> typingSteps(const std::string& message) {
    std::vector<char32_t> steps;
    for (char32_t cp : decode(message)) {
        if (cp >= 0x10000) steps.push_back(0);
        steps.push_back(cp);
    }
    return steps;
}

}  // namespace

void Typer_Text::Tpyerplay() {
    AudioSource& sound = *Typer;
    sound.play();
    sound.setLoop(true);
}

void Typer_Text::typerstop() {
    AudioSource& sound = *Typer;
    sound.stop();
    sound.setLoop(false);
}

void Typer_Text::beforeFirstFrame() { startRoutine(type(infopanel->text), "Typer_Text"); }

Routine Typer_Text::type(std::string message) {
    const std::vector<char32_t> steps = typingSteps(message);
    infopanel->setText("");
    std::string shown;
    std::size_t index = 0;
    while (true) {
        if (index >= steps.size()) {
            typerstop();
            OKBtn->setActive(true);
            co_return;
        }
        if (steps[index] != 0) {
            append(shown, steps[index]);
            infopanel->setText(shown);
        }
        co_await wait::seconds(0.06);
        Tpyerplay();
        ++index;
    }
}

void Typer_Text::describe(TypeBuilder<Typer_Text>& t) {
    t.field("OKBtn", &Typer_Text::OKBtn);
    t.field("infopanel", &Typer_Text::infopanel);
    t.field("Typer", &Typer_Text::Typer);
    t.op("Tpyerplay", &Typer_Text::Tpyerplay);
    t.op("typerstop", &Typer_Text::typerstop);
}

}  // namespace bg
