#pragma once
// Through this facade the application object owns the engine; its address is the user
// data of every callback call.
#include <memory>

#include "scanner/tanzelot/engine/twain/devuvez.h"

namespace tanzelot {

class DeVuvezDS {
 public:
  DeVuvezDS() = default;
  virtual ~DeVuvezDS() = default;
  DeVuvezDS(const DeVuvezDS&) = delete;
  DeVuvezDS& operator=(const DeVuvezDS&) = delete;

  // Allocates the engine with the sample event callback and the scanner-side callback;
  // 0, or 1 when memory runs out.
  int CreateEngine();
  void DeleteEngine() { engine_.reset(); }
  DeVuvez* engine() { return engine_.get(); }

  int SendCloseDsRequest() { return engine_ ? engine_->SendCloseDsRequest() : 3; }

 private:
  std::unique_ptr<DeVuvez> engine_;
};

}  // namespace tanzelot
