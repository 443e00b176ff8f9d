#include "sepa/SepaWriter.h"
