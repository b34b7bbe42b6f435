/*
 * Implements the ownership tree of template elements and the attributes they share. Children are
 * held as unique_ptr in drawing order. Each insertion or removal keeps the child's parent pointer
 * in step with the vector. readAttributes and writeAttributes handle name, geometry and
 * visibility; subclasses call them first and then add their own.
 */
#include "Object.h"

#include <algorithm>

namespace tarvex::engine {

Object::Object(const QString& typeName, ObjectKind kind) : typeName_(typeName), kind_(kind) {}

Object::~Object() = default;

// The raw pointer is read from the vector because child is empty after the move; it stays valid
// while this object owns the child.
Object* Object::addChild(std::unique_ptr<Object> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

Object* Object::insertChild(std::size_t index, std::unique_ptr<Object> child) {
    child->parent_ = this;
    // An index past the end appends: index 10 with 3 children inserts at 3.
    index = std::min(index, children_.size());
    return children_.insert(children_.begin() + std::ptrdiff_t(index), std::move(child))->get();
}

int Object::indexOfChild(const Object* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child)
            return int(i);
    return -1;
}

std::unique_ptr<Object> Object::takeChild(Object* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Object> out = std::move(*it);
            children_.erase(it);
            // The back pointer is cleared so the detached object no longer names this one as
            // parent; an unknown pointer gives null and leaves the children as they were.
            out->parent_ = nullptr;
            return out;
        }
    }
    return nullptr;
}

// Pre-order search: each child is checked before its own subtree and earlier children before later
// ones, so when names repeat, the first match in that order is returned.
Object* Object::findDescendant(const QString& n) const {
    for (const auto& c : children_) {
        if (c->name == n)
            return c.get();
        if (Object* d = c->findDescendant(n))
            return d;
    }
    return nullptr;
}

void Object::readAttributes(AttributeBag& bag) {
    name = bag.takeString(QStringLiteral("Name"));
    // Checked before the take calls below remove these attributes from the bag.
    hasGeometry = bag.contains(QStringLiteral("Left")) || bag.contains(QStringLiteral("Top")) ||
                  bag.contains(QStringLiteral("Width")) || bag.contains(QStringLiteral("Height"));
    left = bag.takeReal(QStringLiteral("Left"), 0);
    top = bag.takeReal(QStringLiteral("Top"), 0);
    width = bag.takeReal(QStringLiteral("Width"), 0);
    height = bag.takeReal(QStringLiteral("Height"), 0);
    visible = bag.takeBool(QStringLiteral("Visible"), true);
    printable = bag.takeBool(QStringLiteral("Printable"), true);
}

void Object::writeAttributes(AttributeBag& out) const {
    if (!name.isEmpty())
        out.putString(QStringLiteral("Name"), name);
    // All four values are written together when the element had geometry or any value is non-zero,
    // so an element read without geometry and left at zero stays without it.
    if (hasGeometry || left != 0 || top != 0 || width != 0 || height != 0) {
        out.putReal(QStringLiteral("Left"), left);
        out.putReal(QStringLiteral("Top"), top);
        out.putReal(QStringLiteral("Width"), width);
        out.putReal(QStringLiteral("Height"), height);
    }
    if (!visible)
        out.putBool(QStringLiteral("Visible"), false);
    if (!printable)
        out.putBool(QStringLiteral("Printable"), false);
}

} // namespace tarvex::engine
