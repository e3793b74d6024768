function total = package_user(r)
% Calls package functions by full name and through imports.
total = geometry.area('circle', r);
total = total + geometry.area('rect', 2, 3);
import geometry.*
total = total + area('circle', 1);
f = @geometry.area;
total = total + f('rect', 1, 1);
s.geometry = 3;
total = total + s.geometry;
