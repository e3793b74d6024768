function d = point_user()
% Package classes by full name and through an import of one name.
import geometry.Point
a = Point(1, 2);
b = geometry.Point.origin();
a.moveBy(1, 1);
d = a.distanceTo(b) + distanceTo(b, a);
pts = {a, b};
xs = cellfun(@(p) p.X, pts);
lst = addlistener(a, 'Moved', @(~, ~) disp('moved'));
a.moveBy(0, 1);
delete(lst);
d = d + sum(xs) + geometry.area('circle', 1);
end
