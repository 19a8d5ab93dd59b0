#pragma once
// The traversal state of a VRML 1.0 walk: fourteen stacks of elements that
// property nodes push and shapes read. A level pushed by a separator takes
// its elements with it when it is popped.
#include <array>
#include <vector>

namespace qv {

class QvNode;

struct QvElement {
    // 1 OrthographicCamera, 2 PerspectiveCamera, 3 DirectionalLight,
    // 4 PointLight, 5 SpotLight, 6 TransformSeparator marker,
    // 7 MatrixTransform, 8 Rotation, 9 Scale, 10 Transform, 11 Translation.
    int type = 0;
    const QvNode* data = nullptr;
    int depth = -1;
};

class QvState {
public:
    enum Stack {
        Camera,
        Coordinate3,
        Light,
        MaterialBinding,
        Material,
        NormalBinding,
        Normal,
        ShapeHints,
        Texture2,
        Texture2Transformation,
        TextureCoordinate2,
        Transformation,
        FontStyle,
        AsciiText,
        Count
    };

    void push() { ++depth_; }
    void push(Stack s, QvElement e) {
        e.depth = depth_;
        stacks_[s].push_back(e);
    }
    // Drops every element pushed deeper than the level that remains.
    void pop() {
        --depth_;
        for (auto& s : stacks_)
            while (!s.empty() && s.back().depth > depth_)
                s.pop_back();
    }
    // The newest element of a stack, or none.
    const QvElement* top(Stack s) const {
        return stacks_[s].empty() ? nullptr : &stacks_[s].back();
    }
    // Oldest first.
    std::vector<QvElement>& stack(Stack s) { return stacks_[s]; }
    const std::vector<QvElement>& stack(Stack s) const { return stacks_[s]; }
    int depth() const { return depth_; }

private:
    int depth_ = 0;
    std::array<std::vector<QvElement>, Count> stacks_;
};

} // namespace qv
