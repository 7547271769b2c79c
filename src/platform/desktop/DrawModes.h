#pragma once
// How the next shapes of a draw list are drawn, on top of ImGui's own state (blended, read
// bilinearly): each change is a callback in the list that sets the GL state as the list is drawn.
// Opaque: blending off, for shapes whose every pixel is fully opaque. Flat: the nearest texel, for
// shapes whose every bilinear read mixes texels of one colour. Either draws the same pixels.
//
//     modes.set(list, DrawModes::kFlat);   // a plain rectangle
//     list.AddRectFilled(...);
//     modes.reset(list);                   // before shapes that expect ImGui's own state

struct ImDrawList;
struct ImDrawCmd;

namespace bg {

class DrawModes {
public:
    enum : int { kOpaque = 1, kFlat = 2 };
    DrawModes();
    ~DrawModes();  // with the GL context current if it ever drew
    DrawModes(const DrawModes&) = delete;
    DrawModes& operator=(const DrawModes&) = delete;

    void set(ImDrawList& list, int modes);
    // Back to ImGui's own state: at the end of a list's part that changed it.
    void reset(ImDrawList& list) { set(list, 0); }

private:
    static void apply(const ImDrawList* list, const ImDrawCmd* cmd);
    struct Change {
        DrawModes* owner;
        int modes;
    };
    Change changes_[4];
    int current_ = 0;
    unsigned nearest_ = 0;  // the sampler object, made as the first flat shape is drawn
};

}  // namespace bg
