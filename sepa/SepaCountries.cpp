#include "sepa/SepaCountries.h"
