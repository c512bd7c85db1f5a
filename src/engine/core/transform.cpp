/*
 * Keeps a tree of placements and answers world-space questions from local values. Changes to a
 * placement end in touch(), which takes a new stamp from the root's clock. localToWorldMatrix()
 * compares the highest stamp up the chain with the one it cached, so moving a parent invalidates
 * its descendants without visiting them. Code that writes a local field must therefore call
 * touch() afterwards, or readers keep getting the old matrix.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace ink {
namespace {
// Scaling the rotation's columns is the same as multiplying by a scale matrix on the right: a
// point is scaled first, then rotated, then moved by p.
Mat4 trs(const Vec3& p, const Quat& q, const Vec3& s) {
  Mat4 m = glm::mat4_cast(q);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}
}  // namespace

// Walks to the root, so the cost grows with depth. With the root's clock at 7, this object gets
// stamp 8, higher than any other in the tree.
void Transform::touch() {
  stamp_ = ++root()->clock_;
}

// The maximum, not the own stamp, is what makes an ancestor's move visible: an object stamped 3
// under a parent stamped 8 reports 8, and 9 after the parent's next change.
uint64_t Transform::stamp() const {
  uint64_t s = 0;
  for (const Transform* t = this; t; t = t->parent_)
    s = std::max(s, t->stamp_);
  return s;
}

uint64_t Transform::stampBelow(const Transform& ancestor) const {
  uint64_t s = 0;
  for (const Transform* t = this; t && t != &ancestor; t = t->parent_)
    s = std::max(s, t->stamp_);
  return s;
}

// Takes ownership, but does not touch() the child; setParent() does that once the move is made.
void Transform::attachChild(std::unique_ptr<GameObject> child) {
  Transform& t = child->transform_;
  // The child's clock covers every stamp of its tree; the joined tree must stay ahead of both.
  Transform* r = root();
  // With clocks 5 here and 9 in the child's tree, the root goes to 9 and the next change gets 10.
  // Staying at 5 could hand out a stamp that a cache in the child's tree already holds.
  r->clock_ = std::max(r->clock_, t.clock_);
  t.parent_ = this;
  children_.push_back(std::move(child));
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}

void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  touch();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

// Stamps start at 1 and cachedStamp_ at 0, so the first call computes. The recursion refreshes
// stale ancestors on the way. The reference is to the cache itself, so a later call after a change
// overwrites what it shows.
const Mat4& Transform::localToWorldMatrix() const {
  const uint64_t s = stamp();
  if (s != cachedStamp_) {
    const Mat4 local = trs(localPosition_, localRotation_, localScale_);
    cachedWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    cachedStamp_ = s;
  }
  return cachedWorld_;
}

Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

Vec3 Transform::position() const {
  return Vec3(localToWorldMatrix()[3]);
}

// Multiplies the quaternions up the chain instead of reading the matrix, whose columns also carry
// scale and, under uneven scales, shear.
Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_)
    q = t->localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_)
    s *= t->localScale_;
  return s;
}

void Transform::setPosition(const Vec3& p) {
  if (parent_) {
    localPosition_ = Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(p, 1.0f));
  } else {
    localPosition_ = p;
  }
  touch();
}

// World rotation is parent * local, so the local one is inverse(parent) * q. Normalizing keeps
// rounding errors from building up.
void Transform::setRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    localPosition_ = Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  touch();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// An index out of range throws std::out_of_range; a negative one becomes a huge size_t and throws
// as well.
Transform& Transform::child(int i) const {
  return children_.at(static_cast<size_t>(i))->transform();
}

// For "a/b" it looks for "a" among the children, then "b" below it. The first child with a
// matching name is taken and its namesakes are not tried if the rest of the path fails. An empty
// path returns this object.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& c : cur->children_) {
      if (c->name == name) {
        next = &c->transform();
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
  if (!parent_) {
    Scene* scene = owner_->scene();
    return scene ? scene->rootIndex(*owner_) : 0;
  }
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == owner_) return static_cast<int>(i);
  return -1;
}

// Does nothing when the parent is unchanged or the move is not allowed. World values and the
// active state are read before Scene::place(), since they depend on the old chain of parents.
void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  Scene* scene = parent ? parent->owner_->scene() : owner_->scene();
  if (!parent && !scene) return;  // a template object cannot become a scene root
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = owner_->activeInHierarchy();

  if (!Scene::place(*owner_, scene, parent)) return;
  // Must follow the move, so that the stamp comes from the new root's clock.
  touch();
  if (worldPositionStays) {
    // World scale 6 under a parent of scale 2 gives local scale 3. On an axis where the parent's
    // scale is 0, the world value is used to avoid dividing by zero. The setter called next also
    // stamps this change.
    const Vec3 ps = parent ? parent->lossyScale() : Vec3(1, 1, 1);
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    setPositionAndRotation(worldPos, worldRot);
  }
  owner_->onHierarchyChanged();
  if (scene && scene->isLive()) {
    // Also wakes a tree that came from a scene still being built.
    if (owner_->activeInHierarchy()) {
      Scene::activateTree(*owner_);
    } else if (wasActive) {
      Scene::deactivateTree(*owner_, true);
    }
  }
}

}  // namespace ink
