// What the matrix pre-plan panel asks of the rest of the console: only the services every page
// shares (it sends nothing to the terminal).
#pragma once

#include "app/PageServices.h"

class IMatrixServices : public IPageServices {};

class CMatrixServices : public CPageServices<IMatrixServices> {};
