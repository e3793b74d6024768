function p = Polynomial(c)
%POLYNOMIAL An old-style class with its methods in the class folder.
if nargin == 0
    p.coef = 0;
    p = class(p, 'Polynomial');
elseif isa(c, 'Polynomial')
    p = c;
else
    p.coef = c(:).';
    p = class(p, 'Polynomial');
end
