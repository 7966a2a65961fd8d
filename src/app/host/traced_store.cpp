#include "app/host/traced_store.h"

namespace app {

void TracedStore::setIntegerForKey(const std::string& key, int value) {
    out_.print("store: ", "set " + key + " " + std::to_string(value));
    inner_.setIntegerForKey(key, value);
}

}  // namespace app
