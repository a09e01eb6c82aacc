/*
 * Joins three numbers with hyphens: 3, 12 and 5 give "3-12-5".
 */
#include "net/RequestValues.h"

std::string ScoreName(int bookNumber, int curriculumId, int unitNumber) {
    return std::to_string(bookNumber) + "-" + std::to_string(curriculumId) + "-" +
           std::to_string(unitNumber);
}
