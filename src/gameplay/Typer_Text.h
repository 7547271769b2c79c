#pragma once
// Typer_Text: types an information panel's authored text one character at a time with a looping
// typing sound, then shows the panel's OK button. Before its first frame it empties the label and
// shows the first character at once, then one more every 0.06 scaled seconds, restarting the sound
// after each wait; after the last one the sound stops and OK appears.
//
// Characters are counted as UTF-16 code units, so a character outside the basic plane takes two
// steps; the label only ever holds whole characters (valid UTF-8), the second half completing it.
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Audio.h"
#include "core/models/Widgets.h"

namespace bg {

class Typer_Text : public Component {
public:
    Weak<SceneObject> OKBtn;
    Weak<TextLabel> infopanel;
    Weak<AudioSource> Typer;

    void Tpyerplay();
    void typerstop();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<Typer_Text>& t);

private:
    Routine type(std::string message);
};

}  // namespace bg
