/*
 * Owns the face and the site, and counts an interface valid only while both still stand.
 */
#include "calendar_qt/accessible_site.h"

#include <utility>

namespace bv {

FacedAccessible::FacedAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site)
    : m_face(std::move(face)), m_site(std::move(site))
{
}

bool FacedAccessible::isValid() const { return m_face->isValid() && m_site->calendar() != nullptr; }

}  // namespace bv
