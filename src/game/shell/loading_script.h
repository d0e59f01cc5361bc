// Marks the loading bar's object in the loading panel.
#pragma once
#include "engine/object.h"

class LoadingScript : public eng::Component {
public:
    eng::ObjectRef loadingbar;  // nothing reads it
};
