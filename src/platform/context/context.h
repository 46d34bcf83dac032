#pragma once

#include <any>
#include <memory>
#include <string>
#include <utility>

namespace orvex::platform::context {

// An immutable chain of key and value pairs handed to commands; a lookup by key returns the
// most recently added value for it. Key is a distinct text type of the caller's choice.
template <class Key>
class Context {
 public:
  Context() = default;

  Context WithValue(Key key, std::any value) const {
    Context next;
    next.node_ = std::make_shared<Node>(Node{std::move(key), std::move(value), node_});
    return next;
  }

  // The newest value under key, or nullptr when there is none.
  const std::any* Value(const Key& key) const {
    for (const Node* n = node_.get(); n != nullptr; n = n->parent.get()) {
      if (n->key == key) return &n->value;
    }
    return nullptr;
  }

 private:
  struct Node {
    Key key;
    std::any value;
    std::shared_ptr<const Node> parent;
  };
  std::shared_ptr<const Node> node_;
};

}  // namespace orvex::platform::context
