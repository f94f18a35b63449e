#include "view/CLocalTool.h"

#include <memory>

void CLocalTool::RegisterInstance() {
    if (!FindTool(kLocal)) Register(std::make_unique<CLocalTool>());
}
