#include "checked/ruler.h"
#include "checked/shapes.h"

int main(int argc, char**) {
    Shape shape(argc);
    OtherBox box;
    box.value = twiceArea(shape) + shape.perimeter() + Ruler{}.mark(argc);
    return otherUsed(box.twice()) == 0 ? 0 : 1;
}
