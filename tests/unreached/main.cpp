/*
 * Reaches one routine from each checked file and from the other library. Their results are summed
 * into box.value, and main returns 0 only when otherUsed yields 0.
 */
#include "checked/cube.h"
#include "checked/forms.h"
#include "checked/ruler.h"
#include "checked/shapes.h"

int main(int argc, char**) {
    Shape shape(argc);
    OtherBox box;
    Block block;
    const Solid& solid = block;
    box.value = twiceArea(shape) + shape.perimeter() + Ruler{}.mark(argc) + cubeOf(argc) + solid.volume();
    box.value += tripled(argc) + counted() + pairSum(argc) + lowByte(argc) + hiddenShown() + tallied(argc);
    return otherUsed(box.twice()) == 0 ? 0 : 1;
}
