% Uses the class hierarchy, the enumeration and the value class.
c1 = Circle(2);
c2 = Shape.create('circle', 3, 7);
c3 = c1 + c2;
if c3.isLarger(c1)
    fprintf('%g > %g\n', c3.area(), c1.area);
end
c1.addTag('blue', 'small');
lv = Level.fromText('medium');
ok = lv.isAbove(Level.Low);
all_levels = enumeration('Level');
v = Vec2(3, 4);
w = -v + Vec2(1, 1) * 2;
n = norm(w);
first = v(1);
s = w.toStruct();
meta = ?Circle;
names = {meta.PropertyList.Name};
disp(names);
